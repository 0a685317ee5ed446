// The portal presenter against a stand-in portal on a private session bus: the method, its arguments and
// options as the portal reads them, and the answer's URIs as paths.
#include "platform/dialogs/FileDialogPresenter.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Handed to posix_spawnp so that dbus-daemon starts with the test process's environment.
extern char** environ;

namespace {

using Platform::FileDialogRequest;
using Platform::FileDialogResult;

// A dbus-daemon of our own, stopped by its process id.
class PrivateBus {
public:
    // Makes a temporary directory, writes a bus config into it and starts dbus-daemon. The daemon
    // prints its address on descriptor 3, which is the write end of a pipe, and the constructor
    // reads that address back. If any step fails, address_ stays empty, and each test skips when
    // it finds it empty.
    PrivateBus()
    {
        // mkdtemp rewrites the trailing XXXXXX in place, so the pattern must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/orl-bus-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        int fds[2];
        // When the pipe cannot be made, nothing is spawned: pid_ stays 0 and the address stays
        // empty.
        if (::pipe(fds) != 0)
            return;
        // A bus with no services to start: only what the test itself puts on it.
        const std::string config = dir_ + "/bus.conf";
        if (FILE* f = std::fopen(config.c_str(), "w")) {
            // The bus listens on a socket inside the temporary directory. Its policy lets any
            // connection own any name, which servePortal needs in order to take the portal's
            // well-known name.
            std::fprintf(f, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                            "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                            "<busconfig><type>session</type><listen>unix:path=%s/bus</listen>"
                            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                            "<allow eavesdrop=\"true\"/><allow own=\"*\"/>"
                            "</policy></busconfig>\n",
                         dir_.c_str());
            std::fclose(f);
        }
        const std::string configArg = "--config-file=" + config;
        const char* argv[] = {"dbus-daemon", configArg.c_str(), "--nofork", "--print-address=3", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, the pipe's write end becomes descriptor 3, the one named by
        // --print-address=3.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        // posix_spawnp looks up dbus-daemon on PATH. A failure leaves pid_ at 0, so no read is
        // attempted below.
        if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        char buffer[512];
        // A single read blocks until the daemon prints its address.
        ssize_t n = pid_ ? ::read(fds[0], buffer, sizeof buffer - 1) : 0;
        ::close(fds[0]);
        if (n > 0) {
            buffer[n] = 0;
            address_ = buffer;
            // The daemon ends the address with a newline, which is not part of the address.
            while (!address_.empty() && address_.back() == '\n')
                address_.pop_back();
        }
    }
    // SIGTERM stops the daemon and waitpid reaps it. After that the directory, with its socket and
    // config, is removed.
    ~PrivateBus()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(dir_);
    }
    const std::string& address() const { return address_; }

private:
    std::string dir_;
    std::string address_;
    pid_t pid_ = 0;
};

struct Seen {
    std::string method;
    std::string parent;
    std::string title;
    std::map<std::string, std::string> options; // key -> signature, with a readable value for some
};

// Answers one FileChooser call the way xdg-desktop-portal does: the request path, then its Response.
void servePortal(const std::string& address, Seen& seen, std::atomic<bool>& ready, std::atomic<bool>& stop,
                 dbus_uint32_t response)
{
    // Opens its own private connection to the given bus and takes the portal name. It sets ready
    // on failure as well as on success, so the loop in run() always ends.
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
    if (!c || !dbus_bus_register(c, &error) ||
        dbus_bus_request_name(c, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        ready = true;
        dbus_error_free(&error);
        return;
    }
    ready = true;
    // The 50 ms timeout lets the loop notice stop between messages. read_write returns false once
    // the connection drops.
    while (!stop && dbus_connection_read_write(c, 50)) {
        DBusMessage* m = dbus_connection_pop_message(c);
        if (!m)
            continue;
        // Signals and calls on other interfaces, for example the bus's own traffic, are dropped
        // without a reply.
        if (dbus_message_get_type(m) != DBUS_MESSAGE_TYPE_METHOD_CALL ||
            std::string(dbus_message_get_interface(m) ? dbus_message_get_interface(m) : "") !=
                "org.freedesktop.portal.FileChooser") {
            dbus_message_unref(m);
            continue;
        }
        // The arguments are read in a fixed order: parent window string, title string, then the
        // options dictionary.
        seen.method = dbus_message_get_member(m);
        DBusMessageIter args, dict;
        dbus_message_iter_init(m, &args);
        const char* s = nullptr;
        dbus_message_iter_get_basic(&args, &s);
        seen.parent = s;
        dbus_message_iter_next(&args);
        dbus_message_iter_get_basic(&args, &s);
        seen.title = s;
        dbus_message_iter_next(&args);
        // The token is taken from the handle_token option and names the request object that gets
        // the Response.
        std::string token;
        dbus_message_iter_recurse(&args, &dict);
        while (dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter entry, variant;
            dbus_message_iter_recurse(&dict, &entry);
            const char* key = nullptr;
            dbus_message_iter_get_basic(&entry, &key);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &variant);
            // Each option is recorded as its signature, with the value added for some types. A
            // string becomes "s:value", a boolean "b:true" and a byte array "ay:" followed by its
            // raw bytes. That is why current_folder keeps its terminating NUL. Other types, such
            // as the filters "a(sa(us))", keep only the signature.
            char* signature = dbus_message_iter_get_signature(&variant);
            std::string value = signature;
            dbus_free(signature);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_STRING) {
                dbus_message_iter_get_basic(&variant, &s);
                value += ":" + std::string(s);
                if (std::string(key) == "handle_token")
                    token = s;
            } else if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t b = FALSE;
                dbus_message_iter_get_basic(&variant, &b);
                value += b ? ":true" : ":false";
            } else if (value == "ay") {
                DBusMessageIter bytes;
                dbus_message_iter_recurse(&variant, &bytes);
                const char* data = nullptr;
                int n = 0;
                dbus_message_iter_get_fixed_array(&bytes, &data, &n);
                value += ":" + std::string(data, size_t(n));
            }
            seen.options[key] = value;
            dbus_message_iter_next(&dict);
        }
        // The sender's unique name with its leading colon dropped and dots turned to underscores,
        // for example ":1.5" becomes "1_5", as the request path uses it.
        std::string sender = dbus_message_get_sender(m) + 1;
        for (char& ch : sender)
            if (ch == '.')
                ch = '_';
        const std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        // The method reply, which carries the request path, goes out before the Response signal on
        // that path.
        DBusMessage* reply = dbus_message_new_method_return(m);
        const char* p = path.c_str();
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &p, DBUS_TYPE_INVALID);
        dbus_connection_send(c, reply, nullptr);
        dbus_message_unref(reply);
        dbus_message_unref(m);

        // p still points into path, which is alive for the whole iteration.
        DBusMessage* signal = dbus_message_new_signal(p, "org.freedesktop.portal.Request", "Response");
        DBusMessageIter out, results, entry, variant, list;
        dbus_message_iter_init_append(signal, &out);
        // The tests pass 0 and expect kConfirmed, and pass 1 and expect kCancelled.
        dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &response);
        dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
        dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        const char* key = "uris";
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "as", &variant);
        dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &list);
        // A percent-encoded file URI and a non-file URI. The save test expects the single path
        // "/home/u/My Preset.fxPreset", so the space is decoded and the http URI is left out.
        const char* uris[] = {"file:///home/u/My%20Preset.fxPreset", "http://not/a/file"};
        for (const char* uri : uris)
            dbus_message_iter_append_basic(&list, DBUS_TYPE_STRING, &uri);
        dbus_message_iter_close_container(&variant, &list);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&results, &entry);
        dbus_message_iter_close_container(&out, &results);
        dbus_connection_send(c, signal, nullptr);
        // Flushed so the signal is out before the loop can see stop and close the connection.
        dbus_connection_flush(c);
        dbus_message_unref(signal);
    }
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(c);
    dbus_connection_unref(c);
}

// run() and one test overwrite DBUS_SESSION_BUS_ADDRESS for the whole process, so SetUp saves it
// and TearDown restores it, or unsets it if it was absent.
class PortalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        hadAddress_ = old != nullptr;
        oldAddress_ = old ? old : "";
    }
    void TearDown() override
    {
        if (hadAddress_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    FileDialogResult run(const PrivateBus& bus, const FileDialogRequest& request, Seen& seen, dbus_uint32_t response)
    {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
        std::atomic<bool> ready{false}, stop{false};
        // std::ref shares seen and the flags with the thread, while the address is copied into it.
        std::thread portal(servePortal, bus.address(), std::ref(seen), std::ref(ready), std::ref(stop), response);
        while (!ready)
            std::this_thread::yield();
        Platform::PortalFileDialogPresenter presenter;
        FileDialogResult result = presenter.present(request);
        // The portal thread notices stop within one 50 ms wait and then leaves.
        stop = true;
        portal.join();
        return result;
    }
    bool hadAddress_ = false;
    std::string oldAddress_;
};

// A save request should reach SaveFile with the parent written as "x11:" and the window id in hex.
// The folder is sent as a NUL-terminated byte array, the filters as their signature, and modal as
// true, with no directory option.
TEST_F(PortalTest, SaveFileCarriesTheRequestAndAnswersPaths)
{
    PrivateBus bus;
    if (bus.address().empty())
        GTEST_SKIP() << "dbus-daemon could not be started";
    FileDialogRequest request;
    request.mode = FileDialogRequest::kSave;
    request.title = "Save Preset";
    request.folder = "/home/u";
    request.fileName = "My Preset.fxPreset";
    request.filters.push_back({"Presets", {"fxPreset"}});
    request.parentWindow = 0x2a00005;
    Seen seen;
    const FileDialogResult result = run(bus, request, seen, 0);
    EXPECT_EQ(seen.method, "SaveFile");
    EXPECT_EQ(seen.parent, "x11:2a00005");
    EXPECT_EQ(seen.title, "Save Preset");
    EXPECT_EQ(seen.options["current_name"], "s:My Preset.fxPreset");
    EXPECT_EQ(seen.options["current_folder"], std::string("ay:/home/u") + '\0');
    EXPECT_EQ(seen.options["filters"], "a(sa(us))");
    EXPECT_EQ(seen.options["modal"], "b:true");
    EXPECT_EQ(seen.options.count("directory"), 0u);
    EXPECT_EQ(result.status, FileDialogResult::kConfirmed);
    EXPECT_EQ(result.paths, (std::vector<std::string>{"/home/u/My Preset.fxPreset"}));
}

// Folder mode is expected to use OpenFile with directory set to true, and an empty parent when no
// window is given. Response 1 cancels and yields no paths, even though the signal carries URIs.
TEST_F(PortalTest, FolderChoiceAndCancel)
{
    PrivateBus bus;
    if (bus.address().empty())
        GTEST_SKIP() << "dbus-daemon could not be started";
    FileDialogRequest request;
    request.mode = FileDialogRequest::kFolder;
    Seen seen;
    const FileDialogResult result = run(bus, request, seen, 1);
    EXPECT_EQ(seen.method, "OpenFile");
    EXPECT_EQ(seen.parent, "");
    EXPECT_EQ(seen.options["directory"], "b:true");
    EXPECT_EQ(result.status, FileDialogResult::kCancelled);
    EXPECT_TRUE(result.paths.empty());
}

// Nothing owns the portal name on this bus, so presenting reports kUnavailable instead of waiting
// for an answer.
TEST_F(PortalTest, NoPortalOnTheBusIsUnavailable)
{
    PrivateBus bus;
    if (bus.address().empty())
        GTEST_SKIP() << "dbus-daemon could not be started";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", bus.address().c_str(), 1);
    Platform::PortalFileDialogPresenter presenter;
    EXPECT_EQ(presenter.present(FileDialogRequest()).status, FileDialogResult::kUnavailable);
}

} // namespace
