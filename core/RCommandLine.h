// The program's command line: a plain start, --capture and --hidden (which may be combined),
// or --help or --version alone.
#pragma once

#include <string>
#include <vector>

class RCommandLine {
public:
    enum class Action { Run, Help, Version, Error };

    // The program's name on the session bus, which makes it one instance per profile and web
    // data in a session: "org.ksclient.KSClient" for the user's usual folders (home/.config,
    // home/.local/share, home/.cache); when any of the configuration, data and cache folders is
    // another one, that name followed by ".p" and a digest of the three.
    static std::string AppIdFor(const std::string& home, const std::string& config,
                                const std::string& data, const std::string& cache);
    // AppIdFor this process's folders (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME).
    static std::string AppId();

    // Reads args (the arguments after the program's name). Help and Version print message to
    // the standard output and end with status 0; Error prints message to the standard error
    // and ends with status 2; Run starts the program, or passes capture and hidden to the
    // instance that runs. chinese chooses the language of the usage and error texts.
    static RCommandLine Parse(const std::vector<std::string>& args, bool chinese);

    // For Help, Version and Error: prints message where it belongs and returns the exit status
    // (0 or 2). For Run: prints nothing and returns -1.
    int Report() const;

    // True when the user's first message language (as g_get_language_names gives them, most
    // preferred first) is a Chinese one ("zh", "zh_CN.UTF-8", "zh_TW", ...).
    static bool IsChinese(const std::vector<std::string>& languages);

    // IsChinese for the languages of the process's environment (LANGUAGE, LC_ALL,
    // LC_MESSAGES, LANG).
    static bool UserPrefersChinese();

    Action action = Action::Run;
    bool capture = false;
    bool hidden = false;
    std::string message;
};
