// Plug-ins that cannot be loaded or that crash: a shared object cut short is refused with the box
// of a bad DLL; a plug-in that crashes inside its call ends the real engine as the crash would,
// after saying which plug-in and which of its functions was running.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "interpreter_test_util.h"

namespace mavelt::test {
namespace {

namespace fs = std::filesystem;

#ifdef MAVELT_TEST_TOOL_PLUGIN
TEST(DamagedPlugins, ASharedObjectCutShortIsABadDll) {
  std::ifstream in(MAVELT_TEST_TOOL_PLUGIN, std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(whole.size(), 4096u);
  struct Case {
    const char* name;
    size_t size;
  } cases[] = {
      {"the headers only", 1000},
      {"the first page", 4096},
      {"half", whole.size() / 2},
      {"all but the section headers' last byte", whole.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.Write("libcut.so", whole.substr(0, c.size));
    g.Script("", "exec_dll \"cut.dll/echo\"\nend\n");
    EXPECT_EQ(g.Run(), 1);
    EXPECT_EQ(g.errorMessage(), "exec_dllへのDLL指定が不正です");
  }
  // The whole file loads.
  TestGame g;
  g.Write("libcut.so", whole);
  RunOk(g, "", "exec_dll \"cut.dll/echo\"\ngetret $1\nend\n");
  EXPECT_EQ(g.Str(1), "[echo]");
}
#endif

#ifdef MAVELT_TEST_CRASH_PLUGIN
// The real engine run headless on a game folder as a child: its wait status and standard error.
struct ChildRun {
  int status = 0;
  std::string standardError;
};

ChildRun RunEngine(const std::string& game, const std::vector<std::string>& extraEnvironment) {
  const std::string errors = game + "/stderr.txt";
  // The sanitizers' own fault handlers would end the run in their way: leave faults to the
  // engine, as in a release build.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = "ASAN_OPTIONS=" + std::string(asan ? asan : "") +
                                  ":handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0";
  std::vector<std::string> environment = extraEnvironment;
  environment.push_back(asanOptions);
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) environment.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    execle(MAVELT_BINARY, MAVELT_BINARY, "--headless", game.c_str(), nullptr, envp.data());
    _exit(127);
  }
  ChildRun run;
  waitpid(child, &run.status, 0);
  std::ifstream in(errors);
  run.standardError.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(CrashingPlugins, TheEngineSaysWhichPluginCallCrashedAndEndsAsTheCrash) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* said;
  } cases[] = {
      {"in its call", {}, "SIGSEGV during the call of MvltPlugInMain in the plug-in "},
      {"while it is loaded",
       {"MAVELT_TEST_CRASH_ON_LOAD=1"},
       "SIGSEGV during the loading of the plug-in "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    fs::copy_file(MAVELT_TEST_CRASH_PLUGIN, g.dir() + "/libcrash.so");
    g.Script("", "exec_dll \"crash.dll/member\"\nend\n");
    const ChildRun run = RunEngine(g.dir(), c.environment);
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.status << "\n" << run.standardError;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
    EXPECT_NE(run.standardError.find(std::string("mavelt: ") + c.said + g.dir() + "/libcrash.so\n"),
              std::string::npos)
        << run.standardError;
  }
}
#endif

}  // namespace
}  // namespace mavelt::test
