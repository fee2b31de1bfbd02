// The programs call the stand-ins from C: by name, by ordinal, as COM
// methods, through a window procedure, or as the thread a stand-in started
// for them. An exception that left any of these would end the program
// without a word, so every entry runs its body through GuardedEntry: an
// exception the body lets out is written to the library's trace and
// answered with what fault() gives, the entry's own failure.
//
// Tests reach that road with QUORBEL_STANDIN_FAULT="<library>.<entry>;...":
// each entry named there throws before its body.
#pragma once

#include <exception>

// True when the fault switch names this entry.
bool StandinFaultAsked(const char* library, const char* entry) noexcept;
// Writes the exception's text to the library's trace; never throws.
void TraceEntryFault(const char* library, const char* entry, const char* what) noexcept;

class StandinFault : public std::exception {
public:
  const char* what() const noexcept override { return "fault asked for by QUORBEL_STANDIN_FAULT"; }
};

template <typename Body, typename Fault>
auto GuardedEntry(const char* library, const char* entry, Body&& body, Fault&& fault) noexcept
    -> decltype(body()) {
  try {
    if (StandinFaultAsked(library, entry)) throw StandinFault();
    return body();
  } catch (const std::exception& e) {
    TraceEntryFault(library, entry, e.what());
  } catch (...) {
    TraceEntryFault(library, entry, "an exception of unknown type");
  }
  return fault();
}
