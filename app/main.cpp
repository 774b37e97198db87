// KSClient: the desktop client of the Kesa web messenger (the program that the ksclient
// launcher runs when no instance of it runs yet).
#include <string>
#include <vector>

#include "CKSApp.h"
#include "RCommandLine.h"
#include "RSingleInstance.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const RCommandLine line = RCommandLine::Parse(args, RCommandLine::UserPrefersChinese());
    if (line.action != RCommandLine::Action::Run) return line.Report();
    // Another start may have won the race to be the instance: hand this command line to it.
    RSingleInstance instance(RCommandLine::AppId());
    if (!instance.Register()) return instance.Forward(argc, argv);
    if (!CKSApp::OpenDisplay()) return 1;
    Glib::RefPtr<CKSApp> app = CKSApp::create();
    instance.SetLaunchHandler(
        [&app](const std::vector<std::string>& later, const std::string& startupId) {
            return app->OnLaunch(later, startupId);
        });
    return app->Run(argv[0], line);
}
