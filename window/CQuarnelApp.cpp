/*
 * Starts the program: sets up the console and Qt, then runs the main dialog until it closes.
 * Environment and locale are settled around the making of QApplication, and the order matters on
 * both sides of it. Command line paths take the same route as dropped items.
 */
#include "CQuarnelApp.h"

#include "CQuarnelDlg.h"
#include "resources/ApplicationIcon.h"
#include "toolkit/QtModalPrompts.h"

#include <QApplication>
#include <QFile>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

CQuarnelApp::CQuarnelApp()
{
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    std::fprintf(stderr, "start\n");
}

std::unique_ptr<QApplication> CQuarnelApp::CreateApplication(int& argc, char** argv)
{
    const bool userScaling = qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING") ||
                             qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ||
                             qEnvironmentVariableIsSet("QT_SCREEN_SCALE_FACTORS");
    // Qt reads this while QApplication is being made, so it must be set before.
    if (!userScaling)
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    auto application = std::make_unique<QApplication>(argc, argv);
    // QApplication takes the user's locale for the C library too; the console lines and the
    // information text are printf-formatted and must keep "." as the decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setWindowIcon(ApplicationIcon());
    return application;
}

int CQuarnelApp::InitInstance(int& argc, char** argv)
{
    // Declared first so that it is destroyed last: widgets need a living QApplication.
    const std::unique_ptr<QApplication> application = CreateApplication(argc, argv);
    QtModalPrompts prompts{FolderMemory(FolderMemory::UserFile())};
    CQuarnelDlg dialog(prompts);

    std::vector<std::string> items;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype k = 1; k < arguments.size(); ++k)
        items.push_back(QFile::encodeName(arguments[k]).toStdString());
    // Queued, so the call waits for the event loop that exec() starts.
    if (!items.empty())
        QMetaObject::invokeMethod(&dialog, [&dialog, items] { dialog.OnDropFiles(items); }, Qt::QueuedConnection);

    dialog.exec();
    return 0;
}
