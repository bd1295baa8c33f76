// Reading and writing a ~2 MB game-configuration-shaped JSON document through the
// attribute tree, against RapidJSON's own DOM parse and Writer on the same bytes.
// The "ratio" counters of the attribute-tree runs give their time relative to
// RapidJSON's, from the fastest of alternating runs in the same process, so that noisy
// machines still compare. Both parses include freeing the result.
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

namespace {

// A deterministic document: nested dictionaries of settings and long lists of records
// with integers, short fractions, doubles and texts.
const std::string& document()
{
    static const std::string text = [] {
        uint64_t state = 0x9E3779B97F4A7C15u;
        auto next = [&state] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return state;
        };
        std::string out = "{\"version\":42,\"settings\":{";
        for (int i = 0; i < 200; ++i) {
            if (i)
                out += ',';
            out += "\"setting_" + std::to_string(i) + "\":{\"enabled\":" + (next() % 2 ? "true" : "false")
                + ",\"value\":" + std::to_string(next() % 100000)
                + ",\"factor\":" + std::to_string(next() % 100) + "." + std::to_string(next() % 1000) + "}";
        }
        out += "},\"tables\":{";
        int table = 0;
        while (out.size() < 2 * 1024 * 1024) {
            if (table)
                out += ',';
            out += "\"table_" + std::to_string(table++) + "\":[";
            for (int r = 0; r < 400; ++r) {
                if (r)
                    out += ',';
                out += "{\"id\":" + std::to_string(next() % 1000000) + ",\"name\":\"tid_dragon_name_"
                    + std::to_string(next() % 5000) + "\",\"price\":" + std::to_string(next() % 10000)
                    + ",\"multiplier\":" + std::to_string(next() % 10) + "." + std::to_string(next() % 100)
                    + ",\"chance\":0." + std::to_string(100000 + next() % 900000)
                    + ",\"tags\":[\"fire\",\"wind\"],\"big\":" + std::to_string(3000000000ull + next() % 1000)
                    + "}";
            }
            out += "]";
        }
        out += "}}";
        return out;
    }();
    return text;
}

// The fastest of `rounds` alternating runs of each, as ours / theirs: the fastest run
// is the one least disturbed by other work on the machine.
double ratioOf(void (*ours)(), void (*theirs)(), int rounds = 15)
{
    double bestOurs = 1e30;
    double bestTheirs = 1e30;
    for (int i = 0; i < rounds; ++i) {
        auto start = std::chrono::steady_clock::now();
        ours();
        bestOurs = std::min(
            bestOurs, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        start = std::chrono::steady_clock::now();
        theirs();
        bestTheirs = std::min(
            bestTheirs, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return bestOurs / bestTheirs;
}

void rapidParse()
{
    rapidjson::Document doc;
    doc.Parse(document().data(), document().size());
    benchmark::DoNotOptimize(doc.IsObject());
}

void attrParse()
{
    ostrel::AttrDictionary tree;
    ostrel::JsonAttrParser parser;
    benchmark::DoNotOptimize(parser.parse(document(), tree));
}

void rapidWrite()
{
    static rapidjson::Document doc = [] {
        rapidjson::Document d;
        d.Parse(document().data(), document().size());
        return d;
    }();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.SetMaxDecimalPlaces(4);
    doc.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetSize());
}

const ostrel::AttrDictionary& tree()
{
    static ostrel::AttrDictionary* parsed = [] {
        auto* t = new ostrel::AttrDictionary();
        ostrel::JsonAttrParser parser;
        parser.parse(document(), *t);
        return t;
    }();
    return *parsed;
}

void attrWrite()
{
    ostrel::Data out;
    ostrel::JsonAttrSerializer serializer;
    benchmark::DoNotOptimize(serializer.serialize(tree(), out));
}

void BM_RapidJsonParse(benchmark::State& state)
{
    for (auto _ : state)
        rapidParse();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

void BM_AttrJsonParse(benchmark::State& state)
{
    for (auto _ : state)
        attrParse();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
    state.counters["ratio"] = ratioOf(attrParse, rapidParse);
}

void BM_RapidJsonWrite(benchmark::State& state)
{
    for (auto _ : state)
        rapidWrite();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}

void BM_AttrJsonWrite(benchmark::State& state)
{
    tree();
    for (auto _ : state)
        attrWrite();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
    state.counters["ratio"] = ratioOf(attrWrite, rapidWrite);
}

BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttrJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AttrJsonWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
