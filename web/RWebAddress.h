// The addresses the browser views work with, and the rules about them. Display-free.
#pragma once

#include <string>

namespace RWebAddress {

// Navigating here, or a page titled exactly this, ends the program.
constexpr const char* kExitAddress = "about:____ks_exit";

// The home address for a stored server address: the value as it stands when its scheme is
// http or https ("https://chat.example.com"); "http://" followed by the value when it names no
// scheme (a host, optionally with ":port", user information and a path, as "localhost:8080/im");
// "" when it names any other scheme ("file:", "javascript:", "data:"), which is never loaded.
std::string Home(const std::string& serverAddr);

// The scheme, with its colon, of a server address that Home refuses ("javascript:"); "" when
// Home loads the address.
std::string RefusedScheme(const std::string& serverAddr);

// True when text is exactly the exit address (byte for byte, case-sensitive).
bool IsExit(const std::string& text);

// The scheme of uri in lower case ("http" for "HTTP://x"); "" when uri has none.
std::string Scheme(const std::string& uri);

// True for a mail address ("mailto:"): the view never loads one itself but hands it to the
// user's mail program.
bool IsMailAddress(const std::string& uri);

// True when uri may be handed to the user's default browser or mail program: its scheme is
// http, https or mailto (in any letter case) and it holds no control characters or blanks.
bool MayOpenExternally(const std::string& uri);

// True for the schemes the browser views show themselves (lower case, as Scheme gives them):
// http, https, file, data, blob, about, javascript and the script bridge's own.
bool IsEngineScheme(const std::string& scheme);

// True when uri may be handed to the desktop's handler for its scheme: it has a scheme the
// engine does not show, something after the colon, and no control characters or blanks.
bool MayHandToDesktop(const std::string& uri);

}  // namespace RWebAddress
