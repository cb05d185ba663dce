// The web client's files, embedded in the program at its build: a request's
// path is looked up among these names alone.
#pragma once

#include <string_view>
#include <vector>

namespace gubra::net {

struct WebFile {
    std::string_view path; // "/index.html"
    std::string_view bytes;
};
const std::vector<WebFile>& WebFiles();

} // namespace gubra::net
