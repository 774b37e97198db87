// KSClient: the desktop client of the Kesa web messenger.
#include <cstdio>
#include <string>
#include <vector>

#include "CKSApp.h"
#include "RCommandLine.h"
#include "RSingleInstance.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const RCommandLine line = RCommandLine::Parse(args, RCommandLine::UserPrefersChinese());
    switch (line.action) {
        case RCommandLine::Action::Help:
        case RCommandLine::Action::Version:
            std::fputs(line.message.c_str(), stdout);
            return 0;
        case RCommandLine::Action::Error:
            std::fputs(line.message.c_str(), stderr);
            return 2;
        case RCommandLine::Action::Run:
            break;
    }
    // A later start only hands its command line to the instance that runs.
    RSingleInstance instance(CKSApp::kAppId);
    if (!instance.Register()) return instance.Forward(argc, argv);
    if (!CKSApp::OpenDisplay()) return 1;
    Glib::RefPtr<CKSApp> app = CKSApp::create();
    instance.SetLaunchHandler(
        [&app](const std::vector<std::string>& later, const std::string& startupId) {
            return app->OnLaunch(later, startupId);
        });
    return app->Run(argv[0], line);
}
