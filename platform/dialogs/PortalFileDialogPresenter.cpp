// The desktop's file dialog through xdg-desktop-portal's FileChooser interface on the session bus.
#include "platform/dialogs/FileDialogPresenter.h"

#include <dbus/dbus.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace Platform {

namespace {

// The portal's bus name, its object path, and the two interfaces used: the method call goes to
// FileChooser and the answer arrives on Request.
const char kPortalName[] = "org.freedesktop.portal.Desktop";
const char kPortalPath[] = "/org/freedesktop/portal/desktop";
const char kChooser[] = "org.freedesktop.portal.FileChooser";
const char kRequest[] = "org.freedesktop.portal.Request";

// A private connection has to be closed before its last reference is dropped.
struct ConnectionCloser {
    void operator()(DBusConnection* c) const
    {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct MessageUnref {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Frees the error on every return path.
struct Error {
    DBusError e;
    Error() { dbus_error_init(&e); }
    ~Error() { dbus_error_free(&e); }
};

// Appends one "key" -> variant entry to an open a{sv} array; value type given by signature.
template <typename Fill>
bool appendEntry(DBusMessageIter* dict, const char* key, const char* signature, Fill fill)
{
    DBusMessageIter entry, variant;
    if (!dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry))
        return false;
    bool ok = dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
              dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
    ok = ok && fill(&variant);
    ok = ok && dbus_message_iter_close_container(&entry, &variant);
    // The entry is always closed once opened, even after a failed step, and failure is reported
    // through the combined result.
    return dbus_message_iter_close_container(dict, &entry) && ok;
}

bool appendString(DBusMessageIter* it, const std::string& text)
{
    const char* s = text.c_str();
    return dbus_message_iter_append_basic(it, DBUS_TYPE_STRING, &s);
}

bool appendBool(DBusMessageIter* it, bool value)
{
    dbus_bool_t b = value ? TRUE : FALSE;
    return dbus_message_iter_append_basic(it, DBUS_TYPE_BOOLEAN, &b);
}

// Builds the a(sa(us)) form: each filter has a name and a list of (0, pattern) pairs, with 0
// marking a glob. Every extension is sent, "*" as is and others as "*.ext".
bool appendFilters(DBusMessageIter* it, const std::vector<FileDialogFilter>& filters)
{
    DBusMessageIter list;
    if (!dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "(sa(us))", &list))
        return false;
    bool ok = true;
    for (const FileDialogFilter& filter : filters) {
        DBusMessageIter item, patterns;
        ok = ok && dbus_message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &item) &&
             appendString(&item, filter.name) &&
             dbus_message_iter_open_container(&item, DBUS_TYPE_ARRAY, "(us)", &patterns);
        for (const std::string& ext : filter.extensions) {
            // After a failure no more patterns are appended, but the open containers are still
            // closed below.
            if (!ok)
                break;
            DBusMessageIter pattern;
            const dbus_uint32_t glob = 0;
            const std::string text = ext == "*" ? std::string("*") : "*." + ext;
            ok = dbus_message_iter_open_container(&patterns, DBUS_TYPE_STRUCT, nullptr, &pattern) &&
                 dbus_message_iter_append_basic(&pattern, DBUS_TYPE_UINT32, &glob) && appendString(&pattern, text) &&
                 dbus_message_iter_close_container(&patterns, &pattern);
        }
        ok = ok && dbus_message_iter_close_container(&item, &patterns) &&
             dbus_message_iter_close_container(&list, &item);
    }
    return dbus_message_iter_close_container(it, &list) && ok;
}

bool appendBytes(DBusMessageIter* it, const std::string& text)
{
    // A byte array with its terminating NUL, as the portal wants for folders.
    DBusMessageIter bytes;
    const char* data = text.c_str();
    return dbus_message_iter_open_container(it, DBUS_TYPE_ARRAY, "y", &bytes) &&
           dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, int(text.size() + 1)) &&
           dbus_message_iter_close_container(it, &bytes);
}

Message buildCall(const FileDialogRequest& request, const std::string& token)
{
    Message call(dbus_message_new_method_call(kPortalName, kPortalPath, kChooser,
                                              request.mode == FileDialogRequest::kSave ? "SaveFile" : "OpenFile"));
    if (!call)
        return call;
    // An empty string means no parent. Window 0x1a00007 becomes "x11:1a00007".
    char parent[32] = "";
    if (request.parentWindow != 0)
        std::snprintf(parent, sizeof parent, "x11:%x", static_cast<unsigned>(request.parentWindow));
    DBusMessageIter args, dict;
    dbus_message_iter_init_append(call.get(), &args);
    bool ok = appendString(&args, parent) && appendString(&args, request.title) &&
              dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
    // The token fixes the request object path in advance, so present() can subscribe before making
    // the call.
    ok = ok && appendEntry(&dict, "handle_token", "s", [&](DBusMessageIter* v) { return appendString(v, token); });
    ok = ok && appendEntry(&dict, "modal", "b", [](DBusMessageIter* v) { return appendBool(v, true); });
    if (request.mode == FileDialogRequest::kOpen)
        ok = ok && appendEntry(&dict, "multiple", "b", [&](DBusMessageIter* v) { return appendBool(v, request.multiple); });
    if (request.mode == FileDialogRequest::kFolder)
        ok = ok && appendEntry(&dict, "directory", "b", [](DBusMessageIter* v) { return appendBool(v, true); });
    if (!request.filters.empty() && request.mode != FileDialogRequest::kFolder)
        ok = ok && appendEntry(&dict, "filters", "a(sa(us))",
                               [&](DBusMessageIter* v) { return appendFilters(v, request.filters); });
    if (request.mode == FileDialogRequest::kSave && !request.fileName.empty())
        ok = ok && appendEntry(&dict, "current_name", "s",
                               [&](DBusMessageIter* v) { return appendString(v, request.fileName); });
    if (!request.folder.empty())
        ok = ok && appendEntry(&dict, "current_folder", "ay",
                               [&](DBusMessageIter* v) { return appendBytes(v, request.folder); });
    // The options container is closed whatever happened. Any failure discards the message, which
    // present() reports as unavailable.
    ok = dbus_message_iter_close_container(&args, &dict) && ok;
    if (!ok)
        call.reset();
    return call;
}

// Reads the "uris" entry of the Response signal's results.
void readUris(DBusMessageIter* results, std::vector<std::string>& paths)
{
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter dict;
    dbus_message_iter_recurse(results, &dict);
    while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
        DBusMessageIter entry, variant, list;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
        }
        if (key && std::string(key) == "uris" && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&entry, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_ARRAY) {
                dbus_message_iter_recurse(&variant, &list);
                while (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
                    const char* uri = nullptr;
                    dbus_message_iter_get_basic(&list, &uri);
                    std::string path;
                    if (uri && pathFromFileUri(uri, path))
                        paths.push_back(path);
                    dbus_message_iter_next(&list);
                }
            }
        }
        dbus_message_iter_next(&dict);
    }
}

std::string requestPath(const char* uniqueName, const std::string& token)
{
    // The unique name ":1.42" becomes "1_42", giving
    // "/org/freedesktop/portal/desktop/request/1_42/<token>".
    std::string sender = uniqueName && uniqueName[0] == ':' ? uniqueName + 1 : (uniqueName ? uniqueName : "");
    for (char& c : sender) {
        if (c == '.')
            c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

bool addResponseMatch(DBusConnection* connection, const std::string& path)
{
    Error error;
    const std::string rule = std::string("type='signal',interface='") + kRequest + "',member='Response',path='" + path + "'";
    // Without this match the bus would not route the Response signal to this connection.
    dbus_bus_add_match(connection, rule.c_str(), &error.e);
    return !dbus_error_is_set(&error.e);
}

} // namespace

FileDialogResult PortalFileDialogPresenter::present(const FileDialogRequest& request)
{
    FileDialogResult unavailable;
    unavailable.status = FileDialogResult::kUnavailable;

    // Only a bus that is already there: libdbus would otherwise try to launch one for the display. The
    // address is read at every call (libdbus's own lookup keeps the first one it saw for the process).
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string busAddress = address ? address : "";
    // Falls back to the socket at $XDG_RUNTIME_DIR/bus, but only when it exists.
    if (busAddress.empty() && runtime && *runtime && ::access((std::string(runtime) + "/bus").c_str(), F_OK) == 0)
        busAddress = "unix:path=" + std::string(runtime) + "/bus";
    if (busAddress.empty())
        return unavailable;

    Error error;
    // A private connection of our own: the host may use the shared one, and we close ours afterwards.
    Connection connection(dbus_connection_open_private(busAddress.c_str(), &error.e));
    if (!connection)
        return unavailable;
    // Registration gives the private connection the unique name that requestPath needs.
    if (!dbus_bus_register(connection.get(), &error.e))
        return unavailable;
    // A dropped bus must never end the host process.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);

    static std::atomic<unsigned> counter{0};
    // The process id and a per-process counter make each call's token distinct.
    const std::string token = "orl" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    std::string handle = requestPath(dbus_bus_get_unique_name(connection.get()), token);
    // Subscribe before calling, so a quick answer is not missed.
    if (!addResponseMatch(connection.get(), handle))
        return unavailable;

    Message call = buildCall(request, token);
    if (!call)
        return unavailable;
    // The ten-second limit covers only the method reply. The user's choice arrives later as a
    // signal and is awaited without limit.
    Message reply(dbus_connection_send_with_reply_and_block(connection.get(), call.get(), 10000, &error.e));
    if (!reply)
        return unavailable; // no portal, or no file chooser in it
    const char* answered = nullptr;
    if (!dbus_message_get_args(reply.get(), &error.e, DBUS_TYPE_OBJECT_PATH, &answered, DBUS_TYPE_INVALID))
        return unavailable;
    if (answered && handle != answered) {
        // Old portals ignore the token and name the request themselves.
        handle = answered;
        if (!addResponseMatch(connection.get(), handle))
            return unavailable;
    }

    FileDialogResult result;
    // The answer may already be queued (it can arrive while the call's reply is awaited): look first.
    do {
        // Drains every queued message. Those that are not this request's Response are dropped as
        // the Message wrapper unreferences them.
        while (DBusMessage* raw = dbus_connection_pop_message(connection.get())) {
            Message message(raw);
            if (!dbus_message_is_signal(raw, kRequest, "Response") || !dbus_message_has_path(raw, handle.c_str()))
                continue;
            DBusMessageIter args;
            // Response 0 is a choice. The default of 2 makes a malformed signal count as a cancel,
            // as does any nonzero code.
            dbus_uint32_t response = 2;
            if (dbus_message_iter_init(raw, &args) && dbus_message_iter_get_arg_type(&args) == DBUS_TYPE_UINT32) {
                dbus_message_iter_get_basic(&args, &response);
                dbus_message_iter_next(&args);
                if (response == 0)
                    readUris(&args, result.paths);
            }
            result.status = response == 0 ? FileDialogResult::kConfirmed : FileDialogResult::kCancelled;
            return result;
        }
    } while (dbus_connection_read_write(connection.get(), -1));
    // The bus went away while the dialog was open.
    return result;
}

} // namespace Platform
