// Recording fakes for the dialogs and the tone generator.
#pragma once

#include "desktop/desktop.h"
#include "seams/dialogs.h"
#include "seams/time_source.h"
#include "sound/cue_threads.h"
#include "sound/tone_generator.h"

#include <mutex>
#include <string>
#include <vector>

struct RecordedDialog {
    std::string kind; // "warning" or "error"
    std::string title;
    std::string text;
    bool operator==(const RecordedDialog&) const = default;
};

class FakeDialogs final : public Dialogs {
  public:
    void warning(const std::string& title, const std::string& text) override {
        shown.push_back({"warning", title, text});
    }
    void error(const std::string& title, const std::string& text) override {
        shown.push_back({"error", title, text});
    }
    std::vector<RecordedDialog> shown;
};

// Counts the cue threads asked for and runs none of them.
class CountingCueThreads final : public CueThreads {
  public:
    bool start(std::function<void()>) override {
        ++started;
        return true;
    }
    int started = 0;
};
