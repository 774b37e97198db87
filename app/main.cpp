// KSClient: the desktop client of the Kesa web messenger.
#include <cstdio>
#include <string>

#include "CKSApp.h"

int main(int argc, char** argv) {
    std::string message;
    switch (CKSApp::ParseCommandLine(argc, argv, &message)) {
        case CKSApp::CommandLine::Help:
        case CKSApp::CommandLine::Version:
            std::fputs(message.c_str(), stdout);
            return 0;
        case CKSApp::CommandLine::Error:
            std::fputs(message.c_str(), stderr);
            return 2;
        case CKSApp::CommandLine::Run:
            break;
    }
    if (!CKSApp::OpenDisplay()) return 1;
    Glib::RefPtr<CKSApp> app = CKSApp::create();
    return app->Run(argv[0]);
}
