#!/usr/bin/env python3
"""The compiled help file read back with libchm's reader (extract_chmLib):

- it holds every file of the project as written, and nothing the project
  does not name is missing;
- its system record names the title the help window shows, the contents
  file and the page the programs open (Index.htm);
- every link of every page and every entry of the contents leads to a page
  the file holds, and to an anchor that page has;
- the FAQ has the entries the programs' messages send the user to.

    check_help_file.py <help.CHM> <source folder> <work folder>
"""
import html.parser
import os
import shutil
import struct
import subprocess
import sys

TITLE = "Quorbel Help"
START_PAGE = "Index.htm"
# The FAQ's entries the messages point to: unreadable files, discs that are
# not blank, the label's rules.
FAQ_ENTRIES = ("unreadable", "notblank", "label")

failures = []


def fail(text):
    failures.append(text)
    print("FAIL " + text)


def project_files(hhp):
    """The [FILES] section of the project, and its [OPTIONS] as a dict."""
    files, options, section = [], {}, None
    with open(hhp, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("[") and line.endswith("]"):
                section = line[1:-1]
            elif line and section == "FILES":
                files.append(line)
            elif "=" in line and section == "OPTIONS":
                key, value = line.split("=", 1)
                options[key] = value
    return files, options


def system_record(path):
    """The #SYSTEM file's entries by code: 0 contents file, 2 default
    topic, 3 title (each a zero-terminated text)."""
    data = open(path, "rb").read()
    entries, at = {}, 4  # a version comes first
    while at + 4 <= len(data):
        code, size = struct.unpack_from("<HH", data, at)
        value = data[at + 4:at + 4 + size]
        if size == 0 or at + 4 + size > len(data):
            break
        entries[code] = value.split(b"\0", 1)[0].decode("latin-1")
        at += 4 + size
    return entries


class Links(html.parser.HTMLParser):
    """The links of a page (href of <a>, Local of the contents' objects)
    and the anchors it defines (<a name> and id)."""

    def __init__(self):
        super().__init__()
        self.links, self.anchors = [], set()

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "a" and a.get("href"):
            self.links.append(a["href"])
        if tag == "link" and a.get("href"):
            self.links.append(a["href"])
        if tag == "param" and (a.get("name") or "").lower() == "local":
            self.links.append(a.get("value") or "")
        for key in ("name", "id"):
            if tag in ("a", "h1", "h2", "h3", "p", "li") and a.get(key):
                self.anchors.add(a[key])


def parse(path):
    parser = Links()
    with open(path, encoding="windows-1252") as f:
        parser.feed(f.read())
    return parser


def main():
    chm, src, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    out = os.path.join(work, "pages")
    result = subprocess.run(["extract_chmLib", chm, out], stdout=subprocess.DEVNULL)
    if result.returncode != 0 or not os.path.isdir(out):
        fail("extract_chmLib could not read %s" % chm)
        return 1

    files, options = project_files(os.path.join(src, "help.hhp"))
    contents = options.get("Contents file", "")
    for name in files + [contents]:
        held = os.path.join(out, name)
        if not os.path.isfile(held):
            fail("%s is not in the help file" % name)
        elif open(held, "rb").read() != open(os.path.join(src, name), "rb").read():
            fail("%s in the help file differs from its source" % name)

    system = system_record(os.path.join(out, "#SYSTEM"))
    for code, what, expected in ((3, "title", TITLE), (2, "start page", START_PAGE), (0, "contents", contents)):
        if system.get(code) != expected:
            fail("the file's %s is %r, not %r" % (what, system.get(code), expected))

    pages = [n for n in os.listdir(out) if n.endswith(".htm") or n == contents]
    parsed = {n: parse(os.path.join(out, n)) for n in pages}
    for name, page in sorted(parsed.items()):
        for link in page.links:
            target, _, anchor = link.partition("#")
            target = target or name
            if "://" in target or target.startswith("mailto:"):
                continue
            if not os.path.isfile(os.path.join(out, target)):
                fail("%s links to %s, which the help file does not hold" % (name, link))
            elif anchor and (target not in parsed or anchor not in parsed[target].anchors):
                fail("%s links to %s, an anchor %s does not have" % (name, link, target))

    faq = parsed.get("faq.htm")
    for entry in FAQ_ENTRIES:
        if faq is None or entry not in faq.anchors:
            fail("the FAQ has no entry %r" % entry)

    if failures:
        return 1
    print("the help file holds its %d files; every link leads to a page it holds" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
