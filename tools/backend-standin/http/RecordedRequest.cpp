#include "http/RecordedRequest.h"

#include <algorithm>
#include <strings.h>

namespace brimvale::standin {

std::string RecordedRequest::header(const std::string& name) const
{
    for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
        if (strcasecmp(it->first.c_str(), name.c_str()) == 0)
            return it->second;
    }
    return {};
}

size_t RecordedRequest::headerCount(const std::string& name) const
{
    return static_cast<size_t>(std::count_if(headers.begin(), headers.end(),
        [&](const auto& h) { return strcasecmp(h.first.c_str(), name.c_str()) == 0; }));
}

} // namespace brimvale::standin
