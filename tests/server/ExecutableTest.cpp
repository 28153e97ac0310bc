// The real astronaut-server executable: its command line, the port it prints, SIGTERM.

#include "server/ServerTestSupport.h"

#include <httplib.h>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ServerTest {
namespace {

/// The executable started with arguments, its stdout on a pipe and its stderr in a file.
class Executable {
public:
    Executable(const std::vector<std::string>& arguments, const std::string& errorFile) {
        // If the pipe cannot be made, pid stays -1 and output null: reading then gives "" and the
        // destructor has nothing to kill or close.
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        pid = ::fork();
        // In the child, stdout and stderr are redirected before execv, since the new program
        // inherits them. execv returns only when it fails; _exit then ends the child without
        // running the test program's exit handlers or writing out its copied buffers.
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            std::FILE* error = std::fopen(errorFile.c_str(), "w");
            ::dup2(::fileno(error), STDERR_FILENO);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(ASTRONAUT_SERVER_EXECUTABLE));
            for (const std::string& argument : arguments) {
                argv.push_back(const_cast<char*>(argument.c_str()));
            }
            // execv finds the end of the arguments by this null pointer. The other entries point
            // into the caller's strings, which stay alive until the program is replaced.
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has to give up its own copy of the write end first, or reading would never
        // meet the end of the output after the child exits.
        output = ::fdopen(out[0], "r");
    }
    ~Executable() {
        // A status still below 0 means the child was never waited for, as when an ASSERT left the
        // test early. It is killed and reaped so that no server outlives its test. Once reaped,
        // its pid may belong to another process and must not be signalled.
        if (pid > 0 && status < 0) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        if (output) {
            std::fclose(output);
        }
    }
    /// The first line of stdout ("" when it ended first).
    std::string FirstLine() {
        // Blocks until the child has written a line or closed its stdout. The newline is kept, and
        // a line is cut at 255 characters.
        char line[256] = {};
        return output && std::fgets(line, sizeof line, output) ? std::string(line) : std::string();
    }
    // Gives the exit code, or 128 plus the signal number as a shell does: a child ended by SIGKILL
    // (9) gives 137. Storing the result also tells the destructor that the child is gone.
    int Wait() {
        int raw = 0;
        ::waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return status;
    }
    void Signal(int number) { ::kill(pid, number); }
    // Reads until the child closes its stdout, normally by exiting. Call it before Wait: a child
    // with more output than the pipe holds would otherwise block on writing while the test waits
    // for its exit.
    std::string RestOfOutput() {
        std::string text;
        char buffer[512];
        while (output && std::fgets(buffer, sizeof buffer, output)) {
            text += buffer;
        }
        return text;
    }

private:
    pid_t pid = -1;
    int status = -1;
    std::FILE* output = nullptr;
};

TEST(AstronautServer, PrintsItsPortServesAndStopsCleanlyOnSigterm) {
    TempDir dir;
    const std::string database = dir.File("game.sqlite");
    // Port 0 lets the system choose a free port, so tests can run side by side; the printed line
    // is the only way to learn which.
    Executable server({"--listen", "127.0.0.1:0", "--database", database, "--threads", "2"},
                      dir.File("stderr"));
    const std::string first = server.FirstLine();
    ASSERT_EQ(first.rfind("listening on 127.0.0.1:", 0), 0u) << first;
    // stoi stops at the newline that FirstLine leaves on the end.
    const int port = std::stoi(first.substr(std::string("listening on 127.0.0.1:").size()));

    httplib::Client client("127.0.0.1", port);
    auto login =
        client.Post("/api/v1/auth/login",
                    R"({"providerId":"google-exe-5","email":"a@b.c","providerType":"GOOGLE","fcm_token":""})",
                    "application/json");
    ASSERT_TRUE(login);
    ASSERT_EQ(login->status, 200);
    const std::string access = nlohmann::json::parse(login->body)["access_token"];
    auto me = client.Get("/api/v1/profile/me", {{"Authorization", "Bearer " + access}});
    ASSERT_TRUE(me);
    EXPECT_EQ(me->status, 200);

    // The generated secret sits beside the database, readable by its owner only.
    struct stat info {};
    ASSERT_EQ(::stat((database + ".secret").c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: 0600 is read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    server.Signal(SIGTERM);
    // 0 means that the server handled the signal and left by itself; dying of SIGTERM (15) would
    // give 143. The log is read only after this, when it is complete.
    EXPECT_EQ(server.Wait(), 0);
    const std::string log = ReadAll(dir.File("stderr"));
    EXPECT_NE(log.find("GET /api/v1/profile/me 200"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    // Neither the token nor the provider id may reach the log, and the id must not stand in plain
    // text in the raw bytes of the database file either.
    EXPECT_EQ(log.find(access), std::string::npos);
    EXPECT_EQ(log.find("google-exe-5"), std::string::npos);
    EXPECT_EQ(ReadAll(database).find("google-exe-5"), std::string::npos);
}

TEST(AstronautServer, CommandLine) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* says;
    };
    // Arguments that are refused exit with 2, a start that fails after they were accepted with 1.
    // In the last case the arguments are fine, but the folder that would hold the database and its
    // generated secret does not exist.
    const Case cases[] = {
        {{"--help"}, 0, "usage: astronaut-server"},
        {{}, 2, "--database is required"},
        {{"--database", "x.sqlite", "--threads", "0"}, 2, "--threads"},
        {{"--database", "x.sqlite", "--durability", "disk"}, 2, "--durability wants process or power"},
        {{"--database", "x.sqlite", "--result-time-scale", "0.5"}, 2, "--result-time-scale wants"},
        {{"--database", "x.sqlite", "--listen", "localhost"}, 2, "--listen"},
        {{"--database", "x.sqlite", "--tls-cert", "a.pem"}, 2, "go together"},
        {{"--database", "postgresql://nowhere/db"}, 2, "--token-secret-file is required"},
        {{"--database", "x.sqlite", "--bogus", "1"}, 2, "unknown argument"},
        {{"--database", "x.sqlite", "--test-store-key"}, 2, "--test-store-key needs a value"},
        {{"--database", "x.sqlite", "--latest-app-version", "1.2-beta"}, 2, "--latest-app-version wants"},
        {{"--database", "/no/such/folder/x.sqlite"}, 1, "secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TempDir dir;
        Executable server(c.arguments, dir.File("stderr"));
        const std::string out = server.RestOfOutput();
        EXPECT_EQ(server.Wait(), c.status);
        // The help text and the errors may go to different streams, so the words are looked for in
        // both together.
        EXPECT_NE((out + ReadAll(dir.File("stderr"))).find(c.says), std::string::npos) << out;
    }
}

} // namespace
} // namespace ServerTest
