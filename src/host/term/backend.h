// The device behind the virtual screen: a real terminal or the headless stand-in.
#pragma once

#include <memory>
#include <string>

namespace host::term {

class Screen;

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen's dirty rows and the cursor. `force` skips any throttling
  // (the backend may drop repaints that come faster than the eye sees when not forced).
  virtual void present(Screen& screen, bool force) = 0;
  // A key code of FORMATS.md, or 0 when none came within `seconds`
  // (seconds < 0: wait until one comes). May throw ScriptEnded (headless).
  // `seconds` is real time only for a real terminal; the caller advances a
  // virtual clock itself.
  virtual int readKey(double seconds) = 0;
  // Drops keys the device holds (CLEAR TYPEAHEAD on a real keyboard).
  virtual void flushInput() {}
  virtual void bell() = 0;
  // false on a monochrome terminal (the video probe reports a monochrome display).
  virtual bool hasColour() const = 0;
  // true when the device really shows anything (TONE is silent otherwise).
  virtual bool isInteractive() const = 0;
  // Hands the terminal to a child program (RUN, DOS) in the modes the user's
  // shell had, and takes it back afterwards; the caller then repaints every
  // cell, as the child may have written anywhere.
  virtual void suspend() {}
  virtual void resume() {}
  // Keys the device holds back until the program waits for a key (a key
  // script's later parts).
  virtual bool holdsKeys() const { return false; }
  // The rows the terminal has (SETMODE offers no more); 0 when it has no opinion.
  virtual int preferredRows() const { return 0; }
};

}  // namespace host::term
