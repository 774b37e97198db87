#include "RWebContext.h"

#include <glib.h>

#include <memory>

#include "RGLibPtr.h"
#include "RStrings.h"

namespace {

WebKitWebContext* g_context = nullptr;

std::string Under(const char* base) {
    RGCharPtr path(g_build_filename(base, RStrings::Get(AFX_IDS_APP_TITLE).c_str(), nullptr));
    return path.get();
}

}  // namespace

std::string RWebContext::DataDirectory() { return Under(g_get_user_data_dir()); }

std::string RWebContext::CacheDirectory() { return Under(g_get_user_cache_dir()); }

bool RWebContext::Create() {
    if (g_context) return true;
    const std::string data = DataDirectory();
    const std::string cache = CacheDirectory();
    // The folders hold the user's logins: readable by the user alone.
    g_mkdir_with_parents(data.c_str(), 0700);
    g_mkdir_with_parents(cache.c_str(), 0700);
    WebKitWebsiteDataManager* manager = webkit_website_data_manager_new(
        "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
    g_context = webkit_web_context_new_with_website_data_manager(manager);
    // Logins survive a restart: cookies go to a database in the data folder, not to memory.
    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(manager);
    RGCharPtr store(g_build_filename(data.c_str(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(cookies, store.get(),
                                                 WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
    // A certificate the system does not trust fails the load (the view then shows its error
    // page); it is never accepted on the user's behalf.
    webkit_website_data_manager_set_tls_errors_policy(manager, WEBKIT_TLS_ERRORS_POLICY_FAIL);
    g_object_unref(manager);
    return g_context != nullptr;
}

void RWebContext::Release() {
    if (!g_context) return;
    g_object_unref(g_context);
    g_context = nullptr;
}

WebKitWebContext* RWebContext::Get() { return g_context; }
