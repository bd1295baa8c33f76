// libstdc++'s <regex> trips GCC's maybe-uninitialized analysis at -O1 (sanitizer builds);
// the warning is about the library's own internals, so it is silenced for this file only.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "kiln/2d/ChildPathSearch.h"

#include "kiln/2d/Node.h"

#include <regex>

namespace kiln {

namespace {

bool searchLevel(const Node* node, const std::string& path, const std::function<bool(Node*)>& callback)
{
    std::string pattern = path;
    std::string remaining;
    const size_t slash = path.find('/');
    const bool deeper = slash != std::string::npos;
    if (deeper) {
        pattern = path.substr(0, slash);
        remaining = path.substr(slash + 1);
    }
    const std::regex regex(pattern, std::regex::ECMAScript);
    for (Node* child : node->getChildren()) {
        if (!std::regex_match(child->getName(), regex)) {
            continue;
        }
        if (deeper) {
            if (searchLevel(child, remaining, callback)) {
                return true;
            }
        } else if (callback(child)) {
            return true;
        }
    }
    return false;
}

bool searchRecursive(const Node* node, const std::string& path, const std::function<bool(Node*)>& callback)
{
    if (searchLevel(node, path, callback)) {
        return true;
    }
    for (Node* child : node->getChildren()) {
        if (searchRecursive(child, path, callback)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool ChildPathSearch::run(
    const Node* node, const std::string& path, bool recursive, const std::function<bool(Node*)>& callback)
{
    try {
        return recursive ? searchRecursive(node, path, callback) : searchLevel(node, path, callback);
    } catch (const std::regex_error&) {
        return false;
    }
}

} // namespace kiln
