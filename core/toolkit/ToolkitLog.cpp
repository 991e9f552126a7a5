#include "toolkit/ToolkitLog.h"

#include "report/ConsoleCapture.h"

#include <dcmtk/oflog/appender.h>
#include <dcmtk/oflog/layout.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/loglevel.h>
#include <dcmtk/oflog/spi/logevent.h>
#include <dcmtk/oflog/streams.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
namespace log4cplus = dcmtk::log4cplus;
using Event = log4cplus::spi::InternalLoggingEvent;

class Flood;

// The calling thread's open CollapsedToolkitLog, and whether it is inside the routing
// appender's append (where the appender's lock is held and events are routed directly).
thread_local Flood* currentFlood = nullptr;
thread_local bool insideAppend = false;
// The calling thread's open ToolkitWarningWatch's message, empty until a warning comes.
thread_local std::string* watchedWarning = nullptr;

// Stands in for the root logger's appenders and keeps them: a captured event is formatted by
// each one's layout into the capture, any other event is handed to them unchanged. Within a
// CollapsedToolkitLog an event goes to the thread's Flood first, which routes what it prints.
class ConsoleRoutingAppender : public log4cplus::Appender {
public:
    explicit ConsoleRoutingAppender(log4cplus::SharedAppenderPtrList originals) : originals_(originals) {}
    ~ConsoleRoutingAppender() override { destructorImpl(); }

    void close() override {}

    // Prints one event as the appender prints what it is handed, from a Flood; under the
    // appender's lock, which append already holds.
    void Print(const Event& event)
    {
        if (insideAppend) {
            Route(event);
            return;
        }
        Flood* flood = currentFlood;
        currentFlood = nullptr;  // what is printed now is not counted again
        doAppend(event);
        currentFlood = flood;
    }

protected:
    // Called under this appender's own lock, so the originals' layouts are used by one
    // thread at a time.
    void append(const Event& event) override;

private:
    void Route(const Event& event)
    {
        for (const log4cplus::SharedAppenderPtr& original : originals_) {
            if (!ConsoleCapture::Active()) {
                original->doAppend(event);
                continue;
            }
            log4cplus::Layout* layout = original->getLayout();
            if (layout == nullptr)
                continue;
            log4cplus::tostringstream text;
            layout->formatAndAppend(text, event);
            const std::string line = text.str();
            WriteConsole(line.data(), line.size());
        }
    }

    log4cplus::SharedAppenderPtrList originals_;
};

ConsoleRoutingAppender* routingAppender = nullptr;  // set once, lives as long as the root logger

// The lines of one CollapsedToolkitLog. Each distinct line gets a number; the run being
// counted is a block of the last lines printed that the incoming lines repeat.
class Flood {
public:
    void Add(const Event& event)
    {
        std::string key = std::to_string(event.getLogLevel());
        key += '\n';
        key += event.getLoggerName();
        key += '\n';
        key += event.getMessage();
        const auto found = ids_.find(key);
        int id = 0;
        if (found != ids_.end()) {
            id = found->second;
        } else {
            id = static_cast<int>(lines_.size());
            lines_.emplace_back(new Event(event));
            ids_.emplace(std::move(key), id);
        }
        if (recording_)
            received_.push_back(id);
        Take(id);
    }

    void Mark()
    {
        recording_ = true;
        marks_.push_back(received_.size());
    }

    bool RepeatLastElement(uint64_t times)
    {
        recording_ = false;
        if (marks_.size() < 2)
            return false;
        const size_t before = marks_[marks_.size() - 2];
        const size_t last = marks_.back();
        const std::vector<int> previous(received_.begin() + static_cast<std::ptrdiff_t>(before),
                                        received_.begin() + static_cast<std::ptrdiff_t>(last));
        const std::vector<int> element(received_.begin() + static_cast<std::ptrdiff_t>(last), received_.end());
        if (previous != element)
            return false;
        for (uint64_t i = 0; i < times && !element.empty(); ++i) {
            for (const int id : element)
                Take(id);
        }
        return true;
    }

    // Prints what is held back.
    void End() { EndRun(); }

private:
    void Take(int id)
    {
        if (!block_.empty()) {
            if (id == block_[matched_]) {
                if (++matched_ == block_.size()) {
                    ++repeats_;
                    matched_ = 0;
                }
                return;
            }
            EndRun();
        }
        for (size_t length = 1; length <= history_.size(); ++length) {
            if (history_[history_.size() - length] == id) {
                block_.assign(history_.end() - static_cast<std::ptrdiff_t>(length), history_.end());
                matched_ = 1;
                repeats_ = 0;
                if (matched_ == block_.size()) {
                    repeats_ = 1;
                    matched_ = 0;
                }
                return;
            }
        }
        PrintLine(id);
    }

    // The run ends: counted when it came at least twice more, else printed as it came; then
    // the part of one more repetition that had begun.
    void EndRun()
    {
        const std::vector<int> block = std::move(block_);
        block_.clear();
        if (repeats_ >= 2) {
            for (const int id : block)
                PrintRepeated(id, repeats_);
            // Nothing before the count may start a run: the count must follow its lines.
            history_.clear();
        } else if (repeats_ == 1) {
            for (const int id : block)
                PrintLine(id);
        }
        for (size_t i = 0; i < matched_; ++i)
            PrintLine(block[i]);
        matched_ = 0;
        repeats_ = 0;
    }

    void PrintLine(int id)
    {
        routingAppender->Print(*lines_[static_cast<size_t>(id)]);
        history_.push_back(id);
        if (history_.size() > static_cast<size_t>(kLongestRepeatedCycle))
            history_.erase(history_.begin());
    }

    void PrintRepeated(int id, uint64_t times)
    {
        const Event& line = *lines_[static_cast<size_t>(id)];
        Event repeated(line);
        repeated.setLoggingEvent(line.getLoggerName(), line.getLogLevel(),
                                 line.getMessage() + " (repeated " + std::to_string(times) + " times)",
                                 line.getFile().empty() ? nullptr : line.getFile().c_str(), line.getLine());
        routingAppender->Print(repeated);
    }

    std::vector<std::unique_ptr<Event>> lines_;
    std::unordered_map<std::string, int> ids_;
    std::vector<int> history_;  // the last lines printed as they came, kLongestRepeatedCycle at most
    std::vector<int> block_;    // the run being counted
    size_t matched_ = 0;        // lines of its next repetition seen so far
    uint64_t repeats_ = 0;      // whole repetitions seen
    bool recording_ = false;    // received_ is kept from the first Mark to RepeatLastElement
    std::vector<int> received_;
    std::vector<size_t> marks_;  // where in received_ each marked element begins
};

void ConsoleRoutingAppender::append(const Event& event)
{
    if (watchedWarning != nullptr && watchedWarning->empty() && event.getLogLevel() >= log4cplus::WARN_LOG_LEVEL)
        *watchedWarning = event.getMessage();
    insideAppend = true;
    if (currentFlood != nullptr)
        currentFlood->Add(event);
    else
        Route(event);
    insideAppend = false;
}
}  // namespace

void RouteToolkitLogThroughConsole()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        log4cplus::Logger root = log4cplus::Logger::getRoot();
        const log4cplus::SharedAppenderPtrList originals = root.getAllAppenders();
        root.removeAllAppenders();
        routingAppender = new ConsoleRoutingAppender(originals);
        root.addAppender(log4cplus::SharedAppenderPtr(routingAppender));
    });
}

CollapsedToolkitLog::CollapsedToolkitLog()
{
    RouteToolkitLogThroughConsole();
    currentFlood = new Flood;
}

CollapsedToolkitLog::~CollapsedToolkitLog()
{
    Flood* flood = currentFlood;
    flood->End();
    currentFlood = nullptr;
    delete flood;
}

ToolkitWarningWatch::ToolkitWarningWatch()
{
    RouteToolkitLogThroughConsole();
    watchedWarning = &first_;
}

ToolkitWarningWatch::~ToolkitWarningWatch()
{
    watchedWarning = nullptr;
}

void MarkToolkitLogElement()
{
    if (currentFlood != nullptr)
        currentFlood->Mark();
}

bool RepeatToolkitLogElement(uint64_t times)
{
    return currentFlood != nullptr && currentFlood->RepeatLastElement(times);
}
