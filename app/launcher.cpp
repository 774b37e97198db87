// ksclient: starts the Kesa messenger client, or hands the command line to the instance that
// runs. It links no widget or web library, so a later start (a key bound to "ksclient
// --capture") reaches the running instance in a few milliseconds; the first start replaces this
// process with the program itself (ksclient-main, beside this file in the build tree, in
// KS_PROGRAM_DIR relative to it when installed).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RCommandLine.h"
#include "RSingleInstance.h"
#include "RStrings.h"

namespace {

std::string OwnFolder() {
    std::vector<char> path(4096);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (n <= 0) return ".";
    const std::string exe(path.data(), static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const RCommandLine line = RCommandLine::Parse(args, RCommandLine::UserPrefersChinese());
    if (line.action != RCommandLine::Action::Run) return line.Report();
    const std::string appId = RCommandLine::AppId();
    if (RSingleInstance::IsRunning(appId)) {
        RSingleInstance instance(appId);
        if (!instance.Register()) return instance.Forward(argc, argv);
        // The instance ended meanwhile; the program started below claims the name itself.
    }
    const std::string folder = OwnFolder();
    int error = 0;
    for (const std::string& program :
         {folder + "/" KS_PROGRAM_DIR "/ksclient-main", folder + "/ksclient-main"}) {
        execv(program.c_str(), argv);
        error = errno;
    }
    const RStringId text = RCommandLine::UserPrefersChinese() ? IDS_NO_PROGRAM : IDS_NO_PROGRAM_EN;
    std::fprintf(stderr, "%s\n",
                 RStrings::Insert(RStrings::Get(text), std::strerror(error)).c_str());
    return 1;
}
