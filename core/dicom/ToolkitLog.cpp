#include "dicom/ToolkitLog.h"

#include "report/ConsoleCapture.h"

#include <dcmtk/oflog/appender.h>
#include <dcmtk/oflog/layout.h>
#include <dcmtk/oflog/logger.h>
#include <dcmtk/oflog/streams.h>

#include <mutex>
#include <string>

namespace {
namespace log4cplus = dcmtk::log4cplus;

// Stands in for the root logger's appenders and keeps them: a captured event is formatted by
// each one's layout into the capture, any other event is handed to them unchanged.
class ConsoleRoutingAppender : public log4cplus::Appender {
public:
    explicit ConsoleRoutingAppender(log4cplus::SharedAppenderPtrList originals) : originals_(originals) {}
    ~ConsoleRoutingAppender() override { destructorImpl(); }

    void close() override {}

protected:
    // Called under this appender's own lock, so the originals' layouts are used by one
    // thread at a time.
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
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

private:
    log4cplus::SharedAppenderPtrList originals_;
};
}  // namespace

void RouteToolkitLogThroughConsole()
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        log4cplus::Logger root = log4cplus::Logger::getRoot();
        const log4cplus::SharedAppenderPtrList originals = root.getAllAppenders();
        root.removeAllAppenders();
        root.addAppender(log4cplus::SharedAppenderPtr(new ConsoleRoutingAppender(originals)));
    });
}
