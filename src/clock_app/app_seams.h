// Everything the application depends on for time and the platform, handed in by main.cpp,
// a test or a benchmark.
#pragma once

#include "seams/scheduler.h"
#include "seams/time_source.h"

#include <memory>

class CueThreads;
class Desktop;
class Dialogs;
class EventRouter;
class ToneGenerator;

struct AppSeams {
    TimeSource& time;
    Scheduler& scheduler;
    CueThreads& cue_threads;
    std::shared_ptr<ToneGenerator> tones; // null: the platform has no tone generator
    Dialogs& dialogs;
    Desktop& desktop;
    EventRouter& router;
};
