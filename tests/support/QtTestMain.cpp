/*
 * Sets up and runs the Qt test program, using the offscreen platform and an owner-only runtime
 * folder when the environment names neither.
 */
#include "UserInput.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/mw-xdg-runtime";
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
    // The application must exist first: the window stack installs its event filter on it.
    QApplication app(argc, argv);
    mwtest::TWindowStack::Instance();   // knows the order of every window shown from now on
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
