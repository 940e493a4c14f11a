#pragma once

#include <vector>

namespace vortena {

class ScreenWindow;

// The screens as the director holds them, for the parts of the application that act on all of
// them: the ones made so far, and whether the program is ending, after which nothing acts.
class ScreenSet {
  public:
    virtual ~ScreenSet() = default;
    // The screens made so far, Form1 to Form4.
    virtual std::vector<ScreenWindow*> Made() const = 0;
    virtual bool Ending() const = 0;
};

}  // namespace vortena
