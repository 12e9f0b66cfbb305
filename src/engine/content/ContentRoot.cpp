/*
 * Tries the candidate folders in order and returns the first that exists as a directory, using the
 * error_code overloads so that a failed filesystem query rejects a candidate instead of throwing.
 */
#include "engine/content/ContentRoot.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool IsFolder(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_directory(p, ec);
}

fs::path Absolute(const fs::path& p) {
    std::error_code ec;
    fs::path absolute = fs::absolute(p, ec);
    // Purely textual: "/a/b/../content" becomes "/a/content", with symlinks left unresolved.
    return ec ? p : absolute.lexically_normal();
}
}  // namespace

fs::path FindContentRoot(const char* compiledDefault) {
    // A variable that is set but empty counts as unset, so it gives no warning.
    if (const char* env = std::getenv("PD_CONTENT_DIR"); env && *env) {
        if (IsFolder(env)) return Absolute(env);
        Debug::LogWarning(std::string("PD_CONTENT_DIR=") + env +
                          " is not a folder; looking for content elsewhere");
    }
    if (compiledDefault && *compiledDefault && IsFolder(compiledDefault))
        return Absolute(compiledDefault);
    std::error_code ec;
    // Linux's link to the running binary; where it cannot be read, ec skips this candidate.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && IsFolder(exe.parent_path() / "content"))
        return Absolute(exe.parent_path() / "content");
    // Never the working directory: the game must find the same content wherever it is
    // started from.
    Debug::LogError("No content folder found (set PD_CONTENT_DIR to the game's content folder)");
    return "content";
}

}  // namespace engine
