// Renders one HTML document in a view made for it, the way a tip would be without a view kept
// ready: makes a window with a browser view on a fresh web context, loads the HTML and prints the
// milliseconds until the document's second animation frame (its content is painted by then).
//   fresh_view_render FILE
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

gint64 g_start = 0;

void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer) {
    std::printf("%.2f\n", (g_get_monotonic_time() - g_start) / 1000.0);
    std::fflush(stdout);
    gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    gtk_init(&argc, &argv);
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str() +
                             "<script>requestAnimationFrame(() => requestAnimationFrame(() => "
                             "window.webkit.messageHandlers.painted.postMessage(1)));</script>";

    g_start = g_get_monotonic_time();
    GtkWidget* window = gtk_window_new(GTK_WINDOW_POPUP);
    gtk_window_move(GTK_WINDOW(window), 100, 100);
    gtk_window_set_default_size(GTK_WINDOW(window), 200, 100);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler(content, "painted");
    g_signal_connect(content, "script-message-received::painted", G_CALLBACK(OnMessage), nullptr);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show_all(window);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), html.c_str(), "about:blank");
    g_timeout_add_seconds(
        20,
        [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    gtk_main();
    return 0;
}
