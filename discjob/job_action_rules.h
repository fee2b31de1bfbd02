// What the action button of a job dialog (Start / Stop / Burn / Open) and
// the hint beside it offer, the same in the three programs: the button's
// text when a job or step ends, how long a new meaning must stand before a
// click that starts something counts, and the hint line at rest.
#pragma once

#include <cstdint>
#include <string>

// The button's text when an operation ends: "Burn" once the job's image
// exists (Start then burns another copy of it), else "Start".
const char* EndButtonText(bool imageReady);

// When a job ends, the button turns from Stop into Burn (Open, Start) under
// the user's pointer; a click sent just before, meant as Stop, arrives as a
// click on the new meaning. A click that would start something counts only
// once the button has shown its meaning for kSettleMs. (A click that stops
// asks first, so it needs no wait.)
class ActionButtonMeaning {
public:
  enum : uint32_t { kSettleMs = 1000 };
  // The text the button has shown from the start (no change to wait for).
  explicit ActionButtonMeaning(const std::string& text = std::string()) : text_(text) {}
  // The button shows text from nowMs on (a tick count in milliseconds,
  // which may wrap); the same text again changes nothing.
  void Show(const std::string& text, uint32_t nowMs);
  const std::string& Text() const { return text_; }
  // True when the text has stood for kSettleMs at nowMs.
  bool Settled(uint32_t nowMs) const;

private:
  std::string text_;
  uint32_t since_ = 0;    // when text_ was first shown
  bool changed_ = false;  // false until the first change
};

// The hint line when an operation ends; it names only buttons that work.
// startHint is the program's own hint for a fresh Start.
const char* JobHintText(bool imageReady, bool finished, bool startEnabled, const char* startHint);
