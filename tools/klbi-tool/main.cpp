// klbi-tool: writes ".klbi" layout files from their JSON form and dumps them as JSON.
//
//   klbi-tool build in.json -o out.klbi [--truncate N] [--flip OFFSET] [--append HEXBYTES]
//                                       [--claim-children N] [--long-code ZEROS]
//   klbi-tool dump in.klbi
//
// The damage options make malformed files for tests of the reader: --claim-children
// writes N as the root's child count whatever follows (a count larger than the rest of
// the file), --long-code writes the version as a number code with ZEROS leading zero
// bits (an over-long code). A JSON document of the wrong shape is refused with the JSON
// path of the fault and exit status 1.

#include "kiln/editor-support/kilnbuilder/KlbiBuilder.h"
#include "kiln/editor-support/kilnbuilder/KlbiJson.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using kiln::kilnbuilder::KlbiBuilder;
using kiln::kilnbuilder::KlbiDocument;
using kiln::kilnbuilder::KlbiJson;

namespace {

int usage()
{
    std::cerr << "usage: klbi-tool build in.json -o out.klbi [--truncate N] [--flip OFFSET] [--append HEX]\n"
                 "                 [--claim-children N] [--long-code ZEROS]\n"
                 "       klbi-tool dump in.klbi\n";
    return 2;
}

bool readAll(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool parseNumber(const char* text, long& out)
{
    char* end = nullptr;
    out = std::strtol(text, &end, 0);
    return end != text && *end == '\0' && out >= 0;
}

int build(int argc, char** argv)
{
    std::string input;
    std::string output;
    long truncate = -1;
    std::vector<long> flips;
    std::vector<uint8_t> append;
    long claimChildren = -1;
    long longCode = 0;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == "-o" && hasValue) {
            output = argv[++i];
        } else if (arg == "--truncate" && hasValue && parseNumber(argv[i + 1], number)) {
            truncate = number;
            ++i;
        } else if (arg == "--flip" && hasValue && parseNumber(argv[i + 1], number)) {
            flips.push_back(number);
            ++i;
        } else if (arg == "--claim-children" && hasValue && parseNumber(argv[i + 1], number)) {
            claimChildren = number;
            ++i;
        } else if (arg == "--long-code" && hasValue && parseNumber(argv[i + 1], number) && number > 0
            && number < 1000) {
            longCode = number;
            ++i;
        } else if (arg == "--append" && hasValue) {
            std::string hex = argv[++i];
            for (size_t k = 0; k + 1 < hex.size(); k += 2) {
                append.push_back(uint8_t(std::strtoul(hex.substr(k, 2).c_str(), nullptr, 16)));
            }
        } else if (input.empty() && arg[0] != '-') {
            input = arg;
        } else {
            return usage();
        }
    }
    if (input.empty() || output.empty()) {
        return usage();
    }
    std::string json;
    if (!readAll(input, json)) {
        std::cerr << "klbi-tool: cannot read " << input << "\n";
        return 1;
    }
    KlbiDocument doc;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!KlbiJson::parse(json, doc, &error)) {
        std::cerr << "klbi-tool: " << input << ": " << error << "\n";
        return 1;
    }
    doc.root.claimedChildren = claimChildren;
    doc.versionCodeZeros = int(longCode);
    if (!KlbiBuilder::build(doc, bytes, &error)) {
        std::cerr << "klbi-tool: " << input << ": " << error << "\n";
        return 1;
    }
    for (long offset : flips) {
        if (size_t(offset) < bytes.size()) {
            bytes[size_t(offset)] ^= 0xFF;
        }
    }
    bytes.insert(bytes.end(), append.begin(), append.end());
    if (truncate >= 0 && size_t(truncate) < bytes.size()) {
        bytes.resize(size_t(truncate));
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << "klbi-tool: cannot write " << output << "\n";
        return 1;
    }
    return 0;
}

int dump(int argc, char** argv)
{
    if (argc != 3) {
        return usage();
    }
    std::string raw;
    if (!readAll(argv[2], raw)) {
        std::cerr << "klbi-tool: cannot read " << argv[2] << "\n";
        return 1;
    }
    KlbiDocument doc;
    std::string error;
    if (!KlbiJson::decode(std::vector<uint8_t>(raw.begin(), raw.end()), doc, &error)) {
        std::cerr << "klbi-tool: " << argv[2] << ": " << error << "\n";
        return 1;
    }
    std::cout << KlbiJson::write(doc);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        return usage();
    }
    std::string command = argv[1];
    if (command == "build") {
        return build(argc, argv);
    }
    if (command == "dump") {
        return dump(argc, argv);
    }
    return usage();
}
