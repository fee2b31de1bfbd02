/*
 * Reads the fault switch that GuardedEntry checks before each body, and writes any exception a
 * body lets out to the library's trace.
 */
#include "standins/common/entry_guard.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "standins/common/standin_trace.h"

bool StandinFaultAsked(const char* library, const char* entry) noexcept {
  char list[512] = "";
  DWORD length = GetEnvironmentVariableA("QUORBEL_STANDIN_FAULT", list, sizeof list);
  if (length == 0 || length >= sizeof list) return false;
  char wanted[160];
  int n = snprintf(wanted, sizeof wanted, "%s.%s", library, entry);
  if (n <= 0 || n >= static_cast<int>(sizeof wanted)) return false;
  for (const char* at = list; (at = strstr(at, wanted)) != NULL; ++at) {
    const char end = at[n];
    // Only a whole item counts: "lib.Open" must start the list or follow ';' and must end at ';'
    // or the end, so "lib.OpenEx" does not match it.
    if ((at == list || at[-1] == ';') && (end == '\0' || end == ';')) return true;
  }
  return false;
}

void TraceEntryFault(const char* library, const char* entry, const char* what) noexcept {
  try {
    StandinTrace(library, "%s failed inside the library: %s", entry, what != NULL ? what : "");
  } catch (...) {
    // Nothing more can be said.
  }
}
