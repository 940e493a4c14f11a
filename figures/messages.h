#pragma once

#include <string>

namespace vortena {

// How a figure pauses: a modal message that returns once the user has dismissed it. The screens
// show a message box; tests record the call and look at the surface at that moment.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void ShowMessage(const std::string& text) = 0;  // UTF-8
};

}  // namespace vortena
