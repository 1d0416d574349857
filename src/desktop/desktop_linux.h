// The Linux desktop: the screen saver held off over the session bus, the
// desktop-file identity, the installed data folder.
#pragma once

#include "desktop/desktop.h"

#include <memory>

class LinuxDesktop final : public Desktop {
  public:
    LinuxDesktop();
    ~LinuxDesktop() override;
    LinuxDesktop(const LinuxDesktop&) = delete;
    LinuxDesktop& operator=(const LinuxDesktop&) = delete;

    // Both return at once: the bus answers later, or never.
    void inhibit_sleep() override;
    void release_sleep() override;
    void set_identity() override;
    QString data_dir() const override;
    bool window_manager_fullscreen() const override;

    // The screen saver's answer has not come yet.
    bool awaiting_answer() const;
    // The screen saver is held off now: it answered and no release came since.
    bool holds_inhibition() const;

    struct Inhibition;

  private:
    std::shared_ptr<Inhibition> _inhibition;
};
