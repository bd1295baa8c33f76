// Reading and writing JSON through the attribute tree, against RapidJSON's own DOM parse
// and Writer on the same bytes, for three document shapes:
//   config     ~2 MB of nested settings and long lists of records (list-heavy);
//   catalogue  tens of thousands of id keys, each mapping to a small record
//              (dictionary-heavy, the shape of catalogue sections);
//   deep       a deep tree of small objects.
//
// Every run builds its result and frees it again (a fresh tree or document, a fresh
// output buffer), on both sides alike, so that both work under the same allocation
// conditions. Google Benchmark times each side on its own (Read/<doc>/attr and
// Read/<doc>/rapid); the attr benchmark then runs the two alternately in the same
// process and reports min and median of each side and their ratios (ours / RapidJSON),
// which stay comparable on a busy machine. The bytes counters give the memory each
// side keeps for the parsed document, from malloc statistics taken at start-up.
#include "ostrel/util/AttrDictionary.h"
#include "ostrel/util/Data.h"
#include "ostrel/util/JsonAttrParser.h"
#include "ostrel/util/JsonAttrSerializer.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Random {
    uint64_t state = 0x9E3779B97F4A7C15u;
    uint64_t next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// Nested settings, then long lists of records with integers, short fractions, doubles
// and texts.
std::string configDocument()
{
    Random random;
    std::string out = "{\"version\":42,\"settings\":{";
    for (int i = 0; i < 200; ++i) {
        if (i)
            out += ',';
        out += "\"setting_" + std::to_string(i) + "\":{\"enabled\":" + (random.next() % 2 ? "true" : "false")
            + ",\"value\":" + std::to_string(random.next() % 100000) + ",\"factor\":"
            + std::to_string(random.next() % 100) + "." + std::to_string(random.next() % 1000) + "}";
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
            out += "{\"id\":" + std::to_string(random.next() % 1000000) + ",\"name\":\"tid_dragon_name_"
                + std::to_string(random.next() % 5000)
                + "\",\"price\":" + std::to_string(random.next() % 10000)
                + ",\"multiplier\":" + std::to_string(random.next() % 10) + "."
                + std::to_string(random.next() % 100) + ",\"chance\":0."
                + std::to_string(100000 + random.next() % 900000) + ",\"tags\":[\"fire\",\"wind\"],\"big\":"
                + std::to_string(3000000000ull + random.next() % 1000) + "}";
        }
        out += "]";
    }
    out += "}}";
    return out;
}

// Catalogue sections keyed by id, each id mapping to a small record.
std::string catalogueDocument()
{
    Random random;
    std::string out = "{\"revision\":7";
    const char* sections[] = { "dragons", "items", "islands" };
    int id = 100000;
    for (const char* section : sections) {
        out += ",\"";
        out += section;
        out += "\":{";
        for (int i = 0; i < 16000; ++i) {
            if (i)
                out += ',';
            out += '"';
            out += std::to_string(id++);
            out += "\":{\"name\":\"tid_";
            out += section;
            out += '_';
            out += std::to_string(i);
            out += "\",\"price\":";
            out += std::to_string(random.next() % 10000);
            out += ",\"level\":";
            out += std::to_string(random.next() % 60);
            out += ",\"rate\":";
            out += std::to_string(random.next() % 10);
            out += '.';
            out += std::to_string(random.next() % 100);
            out += ",\"on\":";
            out += random.next() % 2 ? "true}" : "false}";
        }
        out += "}";
    }
    out += "}";
    return out;
}

// A binary tree of small objects, 15 levels deep.
void deepNode(std::string& out, Random& random, int depth)
{
    out += "{\"id\":" + std::to_string(random.next() % 100000)
        + ",\"w\":" + std::to_string(random.next() % 100) + "." + std::to_string(random.next() % 10)
        + ",\"tag\":\"n" + std::to_string(depth) + "\"";
    if (depth > 0) {
        out += ",\"kids\":{\"l\":";
        deepNode(out, random, depth - 1);
        out += ",\"r\":";
        deepNode(out, random, depth - 1);
        out += "}";
    }
    out += "}";
}

std::string deepDocument()
{
    Random random;
    std::string out;
    deepNode(out, random, 15);
    return out;
}

// One document with its parsed forms (kept for the write benchmarks).
struct Case {
    const char* name;
    std::string text;
    std::unique_ptr<ostrel::AttrDictionary> tree;
    std::unique_ptr<rapidjson::Document> doc;
    size_t treeBytes = 0;
    size_t docBytes = 0;
};

std::vector<Case>& cases()
{
    static std::vector<Case> all;
    return all;
}

size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void attrRead(const Case& c)
{
    ostrel::AttrDictionary tree;
    ostrel::JsonAttrParser parser;
    benchmark::DoNotOptimize(parser.parse(c.text, tree));
    benchmark::ClobberMemory();
}

void rapidRead(const Case& c)
{
    rapidjson::Document doc;
    doc.Parse(c.text.data(), c.text.size());
    benchmark::DoNotOptimize(doc.IsObject());
    benchmark::ClobberMemory();
}

void attrWrite(const Case& c)
{
    ostrel::Data out;
    ostrel::JsonAttrSerializer serializer;
    benchmark::DoNotOptimize(serializer.serialize(*c.tree, out));
    benchmark::DoNotOptimize(out.getSize());
}

void rapidWrite(const Case& c)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.SetMaxDecimalPlaces(4);
    c.doc->Accept(writer);
    benchmark::DoNotOptimize(buffer.GetSize());
}

double seconds(void (*run)(const Case&), const Case& c)
{
    const auto start = std::chrono::steady_clock::now();
    run(c);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Alternating runs of both sides (which one goes first alternates too); min and median
// of each side in milliseconds, and their ratios.
void compare(benchmark::State& state, const Case& c, void (*ours)(const Case&), void (*theirs)(const Case&))
{
    constexpr int kRounds = 21;
    ours(c);
    theirs(c);
    std::vector<double> oursTimes;
    std::vector<double> theirTimes;
    for (int i = 0; i < kRounds; ++i) {
        if (i % 2) {
            oursTimes.push_back(seconds(ours, c));
            theirTimes.push_back(seconds(theirs, c));
        } else {
            theirTimes.push_back(seconds(theirs, c));
            oursTimes.push_back(seconds(ours, c));
        }
    }
    const double oursMin = *std::min_element(oursTimes.begin(), oursTimes.end());
    const double theirMin = *std::min_element(theirTimes.begin(), theirTimes.end());
    const double oursMedian = median(oursTimes);
    const double theirMedian = median(theirTimes);
    state.counters["min_ms"] = oursMin * 1e3;
    state.counters["med_ms"] = oursMedian * 1e3;
    state.counters["rj_min_ms"] = theirMin * 1e3;
    state.counters["rj_med_ms"] = theirMedian * 1e3;
    state.counters["ratio_min"] = oursMin / theirMin;
    state.counters["ratio_med"] = oursMedian / theirMedian;
}

void addCounters(benchmark::State& state, const Case& c)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.text.size()));
    state.counters["doc_bytes"] = static_cast<double>(c.text.size());
}

void BM_AttrRead(benchmark::State& state, const Case* c)
{
    for (auto _ : state)
        attrRead(*c);
    addCounters(state, *c);
    compare(state, *c, attrRead, rapidRead);
    state.counters["mem"] = static_cast<double>(c->treeBytes);
    state.counters["rj_mem"] = static_cast<double>(c->docBytes);
    state.counters["mem_ratio"] = static_cast<double>(c->treeBytes) / static_cast<double>(c->docBytes);
}

void BM_RapidRead(benchmark::State& state, const Case* c)
{
    for (auto _ : state)
        rapidRead(*c);
    addCounters(state, *c);
}

void BM_AttrWrite(benchmark::State& state, const Case* c)
{
    for (auto _ : state)
        attrWrite(*c);
    addCounters(state, *c);
    compare(state, *c, attrWrite, rapidWrite);
}

void BM_RapidWrite(benchmark::State& state, const Case* c)
{
    for (auto _ : state)
        rapidWrite(*c);
    addCounters(state, *c);
}

// Parses every document into both forms and keeps them; the heap growth of each parse,
// taken while every earlier result is still alive (so that no freed memory is reused),
// is the memory that form needs.
void prepare()
{
    auto& all = cases();
    all.push_back({ "config", configDocument(), nullptr, nullptr });
    all.push_back({ "catalogue", catalogueDocument(), nullptr, nullptr });
    all.push_back({ "deep", deepDocument(), nullptr, nullptr });
    for (Case& c : all) {
        size_t before = heapInUse();
        c.tree = std::make_unique<ostrel::AttrDictionary>();
        ostrel::JsonAttrParser parser;
        if (!parser.parse(c.text, *c.tree))
            std::abort();
        c.treeBytes = heapInUse() - before;
        before = heapInUse();
        c.doc = std::make_unique<rapidjson::Document>();
        c.doc->Parse(c.text.data(), c.text.size());
        if (c.doc->HasParseError())
            std::abort();
        c.docBytes = heapInUse() - before;
    }
}

} // namespace

int main(int argc, char** argv)
{
    prepare();
    for (const Case& c : cases()) {
        const std::string name = c.name;
        benchmark::RegisterBenchmark(("JsonRead/" + name + "/attr").c_str(), BM_AttrRead, &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JsonRead/" + name + "/rapid").c_str(), BM_RapidRead, &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JsonWrite/" + name + "/attr").c_str(), BM_AttrWrite, &c)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("JsonWrite/" + name + "/rapid").c_str(), BM_RapidWrite, &c)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
