/*
 * Turns the arguments into an action, two flags and a ready message, which Report prints and maps
 * to an exit status. The language helpers supply the choice of text that Parse takes as a flag,
 * and AppIdFor derives the session bus name from the profile folders.
 */
#include "RCommandLine.h"

#include <glib.h>

#include <cstdio>

#include "RStrings.h"

RCommandLine RCommandLine::Parse(const std::vector<std::string>& args, bool chinese) {
    RCommandLine line;
    // Help and version count only as the sole argument; "--hidden --help" ends as an error naming
    // "--help".
    const bool alone = args.size() == 1;
    // Points into args. An unknown option displaces a misplaced known one: "--help --foo --bar"
    // reports "--foo".
    const std::string* bad = nullptr;
    for (const std::string& arg : args) {
        if (arg == "--capture") {
            line.capture = true;
        } else if (arg == "--hidden") {
            line.hidden = true;
        } else if (alone && (arg == "--help" || arg == "-h")) {
            line.action = Action::Help;
            line.message = RStrings::Get(chinese ? IDS_USAGE : IDS_USAGE_EN);
            return line;
        } else if (alone && arg == "--version") {
            line.action = Action::Version;
            line.message = RStrings::Get(IDS_VERSION_LINE) + "\n";
            return line;
        } else if (!bad || *bad == "--help" || *bad == "-h" || *bad == "--version") {
            // The first argument the program does not know, else the first one out of place.
            bad = &arg;
        }
    }
    if (!bad) return line;
    line.action = Action::Error;
    // An error must not carry options parsed before it.
    line.capture = line.hidden = false;
    line.message =
        RStrings::Insert(RStrings::Get(chinese ? IDS_BAD_OPTION : IDS_BAD_OPTION_EN), *bad);
    line.message += "\n";
    return line;
}

std::string RCommandLine::AppIdFor(const std::string& home, const std::string& config,
                                   const std::string& data, const std::string& cache) {
    static const char kBase[] = "org.ksclient.KSClient";
    // Compares plain text, so a trailing slash already gives another id.
    if (config == home + "/.config" && data == home + "/.local/share" && cache == home + "/.cache")
        return kBase;
    // The newlines keep folder boundaries distinct: "a" with "bc" must not hash like "ab" with
    // "c".
    const std::string folders = config + '\n' + data + '\n' + cache;
    gchar* digest = g_compute_checksum_for_string(G_CHECKSUM_SHA256, folders.c_str(),
                                                  static_cast<gssize>(folders.size()));
    // Uses the first 16 of the digest's 64 hex digits. The leading "p" matters because a part of a
    // bus name may not start with a digit.
    std::string id = std::string(kBase) + ".p" + std::string(digest, 16);
    g_free(digest);
    return id;
}

std::string RCommandLine::AppId() {
    return AppIdFor(g_get_home_dir(), g_get_user_config_dir(), g_get_user_data_dir(),
                    g_get_user_cache_dir());
}

int RCommandLine::Report() const {
    switch (action) {
        case Action::Help:
        case Action::Version:
            std::fputs(message.c_str(), stdout);
            return 0;
        case Action::Error:
            std::fputs(message.c_str(), stderr);
            return 2;
        case Action::Run:
            break;
    }
    return -1;
}

bool RCommandLine::IsChinese(const std::vector<std::string>& languages) {
    // The character after "zh" must end the language code: "zh" and "zh_CN" match, "zhx" does not.
    // Index 2 is read only once the prefix matches and the size is not 2.
    return !languages.empty() && languages.front().compare(0, 2, "zh") == 0 &&
           (languages.front().size() == 2 || languages.front()[2] == '_' ||
            languages.front()[2] == '.' || languages.front()[2] == '@');
}

bool RCommandLine::UserPrefersChinese() {
    std::vector<std::string> languages;
    // GLib's list ends with a null pointer.
    for (const gchar* const* name = g_get_language_names(); *name; ++name)
        languages.emplace_back(*name);
    return IsChinese(languages);
}
