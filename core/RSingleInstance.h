// The program's one instance on the session bus: the first process to start owns the
// application id; every later start hands its command line to that process and ends with the
// status it answers. Needs GIO only, so a later start never opens the display.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "RGLibPtr.h"

class RSingleInstance {
public:
    // Called in the first instance, from its main loop, once for each later start, with that
    // start's arguments (without the program's name) and its start-up notification id ("" when
    // it has none); returns the exit status for that start.
    using LaunchHandler =
        std::function<int(const std::vector<std::string>& args, const std::string& startupId)>;

    explicit RSingleInstance(const std::string& appId);
    RSingleInstance(const RSingleInstance&) = delete;
    RSingleInstance& operator=(const RSingleInstance&) = delete;

    // True when a process owns appId on the session bus now; asks without claiming it.
    static bool IsRunning(const std::string& appId);

    // Claims the application id on the session bus. True when this process is the first
    // instance, also when there is no session bus (every process is then its own instance);
    // false when another process owns the id.
    bool Register();

    // After Register returned false: passes argv to the first instance and returns the exit
    // status it answered.
    int Forward(int argc, char** argv);

    // The handler for later starts; until it is set, they end with status 0 and no effect.
    void SetLaunchHandler(LaunchHandler handler) { m_handler = std::move(handler); }

private:
    static int OnCommandLine(GApplication* app, GApplicationCommandLine* line, gpointer self);
    int Launch(GApplicationCommandLine* line);

    RGObjectPtr<GApplication> m_app;
    LaunchHandler m_handler;
};
