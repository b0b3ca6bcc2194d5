#include "ScratchHome.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Set in the environment so that a child started from a test (a death test re-running this
// executable, say) keeps the parent's folder instead of making and leaking one of its own.
constexpr const char* OWNER_VARIABLE = "TONZIK_TEST_HOME";

[[noreturn]] void fail (const std::string& what)
{
    std::fprintf (stderr, "ScratchHome: %s\n", what.c_str());
    std::exit (2);
}

void makeFolder (const fs::path& path)
{
    std::error_code error;
    fs::create_directories (path, error);
    if (error)
        fail ("cannot create " + path.string() + ": " + error.message());
}

void setVariable (const char* name, const fs::path& value)
{
    if (setenv (name, value.c_str(), 1) != 0)
        fail (std::string ("cannot set ") + name);
}

} // namespace

std::filesystem::path ScratchHome::make()
{
    if (const char* inherited = std::getenv (OWNER_VARIABLE); inherited != nullptr && fs::is_directory (inherited))
        return {};

    char pattern[] = "/tmp/tonzik-test-XXXXXX";
    if (mkdtemp (pattern) == nullptr)
        fail ("mkdtemp failed");

    const fs::path home = pattern;
    const fs::path config = home / ".config";
    const fs::path documents = home / "Documents";

    for (const auto& folder : { config, home / ".local" / "share", home / ".cache", documents, home / "tmp" })
        makeFolder (folder);

    setVariable ("HOME", home);
    setVariable ("XDG_CONFIG_HOME", config);
    setVariable ("XDG_DATA_HOME", home / ".local" / "share");
    setVariable ("XDG_CACHE_HOME", home / ".cache");
    setVariable ("XDG_DOCUMENTS_DIR", documents);
    setVariable ("TMPDIR", home / "tmp");
    setVariable (OWNER_VARIABLE, home);

    // JUCE finds the documents folder through this file rather than the environment.
    std::ofstream userDirs (config / "user-dirs.dirs");
    userDirs << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
    if (! userDirs)
        fail ("cannot write user-dirs.dirs");

    return home;
}

void ScratchHome::remove (const std::filesystem::path& home)
{
    if (home.empty())
        return;
    std::error_code error;
    fs::remove_all (home, error);
}
