// Modal warning and error boxes; tests record them instead.
#pragma once

#include <string>

// Separates reporting a problem from showing it; the virtual destructor lets an implementation
// such as QtDialogs be deleted through a pointer to the abstract base.
class Dialogs {
  public:
    virtual ~Dialogs() = default;
    virtual void warning(const std::string& title, const std::string& text) = 0;
    virtual void error(const std::string& title, const std::string& text) = 0;
};

class QtDialogs final : public Dialogs {
  public:
    void warning(const std::string& title, const std::string& text) override;
    void error(const std::string& title, const std::string& text) override;
};
