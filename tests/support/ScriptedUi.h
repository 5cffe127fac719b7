// Scripted UI services for a test (a fixture's member, made before the windows it answers for):
// every box or dialog that nobody expected fails the test, and so does every scripted answer
// left unused when the test ends.
#pragma once

#include "platform/ui/ScriptedUi.h"

#include <gtest/gtest.h>

class ScriptedUi {
public:
    ScriptedUi() : scope_(services)
    {
        services.OnUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    }
    ~ScriptedUi() { EXPECT_TRUE(services.AllUsed()) << services.Pending() << " scripted answers left unused"; }

    TScriptedUiServices services;

private:
    TUiServicesScope scope_;
};
