/*
 * Uses a GApplication to claim a name on the session bus and to pass command lines between
 * processes. Register comes first: its answer decides whether the process carries on as the first
 * instance or calls Forward and ends. In the first instance a forwarded command line arrives as a
 * signal, passes through OnCommandLine to Launch, and the handler's result goes back as the
 * sender's exit status.
 */
#include "RSingleInstance.h"

RSingleInstance::RSingleInstance(const std::string& appId)
    : m_app(g_application_new(appId.c_str(),
                              static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE |
                                                             G_APPLICATION_SEND_ENVIRONMENT))) {
    // The signal holds a raw pointer to this object, so the object must outlive the delivery of
    // command lines.
    g_signal_connect(m_app.get(), "command-line", G_CALLBACK(&RSingleInstance::OnCommandLine),
                     this);
}

bool RSingleInstance::IsRunning(const std::string& appId) {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus) return false;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", appId.c_str()), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    // Stays FALSE when the call fails, so an unanswered query counts as not running.
    gboolean owned = FALSE;
    if (reply) {
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return owned;
}

bool RSingleInstance::Register() {
    GError* error = nullptr;
    if (!g_application_register(m_app.get(), nullptr, &error)) {
        g_warning("single instance: %s", error->message);
        g_error_free(error);
        // A failed registration lets the program run on its own instead of refusing to start.
        return true;
    }
    return !g_application_get_is_remote(m_app.get());
}

int RSingleInstance::Forward(int argc, char** argv) {
    return g_application_run(m_app.get(), argc, argv);
}

int RSingleInstance::OnCommandLine(GApplication*, GApplicationCommandLine* line, gpointer data) {
    auto* self = static_cast<RSingleInstance*>(data);
    if (!self->m_handler) return 0;
    try {
        return self->Launch(line);
    } catch (...) {
        return 1;  // nothing crosses back into GIO
    }
}

int RSingleInstance::Launch(GApplicationCommandLine* line) {
    gint argc = 0;
    gchar** argv = g_application_command_line_get_arguments(line, &argc);
    std::vector<std::string> args;
    for (gint i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    g_strfreev(argv);
    // Reads the sender's environment, not this process's, which is why the application is created
    // with the send-environment flag. The string belongs to line and is not freed here.
    const gchar* startupId = g_application_command_line_getenv(line, "DESKTOP_STARTUP_ID");
    return m_handler(args, startupId ? startupId : "");
}
