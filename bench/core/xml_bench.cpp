// Writing and reading back a project-sized document in the XML dialect: five channels sharing n event
// documents nested as list items, each event read back field by field the way the model classes read
// theirs. Run with 1,000 and 10,000 events; the reader's index must keep the growth linear (the goal is
// at most 12x the time for 10x the events), where a rescan per lookup would make it quadratic.
#include "xml/UTIL_XMLRead.h"
#include "xml/UTIL_XMLWrite.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// Writer and reader both loop over this count. The two sizes run here divide evenly by it: 1,000
// events give 200 per channel, 10,000 give 2,000.
constexpr int kChannels = 5;

// The fields vary with `i`, so documents differ: event 8 gets path "a1- Record 8.wav", StartMS 80,
// EndMS 5080 and Selected true.
QString eventDocument(int i)
{
    UTIL_XMLWrite w;
    w.SetMasterTag(QStringLiteral("CDC_Event_Wave_Class"));
    // The angle brackets and ampersand put markup characters into the text of every event.
    w.Add_Element(QStringLiteral("Title"), QStringLiteral("Take %1 <vocals & guitar>").arg(i));
    w.Add_Element(QStringLiteral("FilePath"), QStringLiteral("a%1- Record %2.wav").arg(i % 7).arg(i));
    w.Add_Element(QStringLiteral("GainFactor"), 1.0 + i * 0.001);
    w.Add_Element(QStringLiteral("StartMS"), static_cast<int32_t>(i * 10));
    w.Add_Element(QStringLiteral("EndMS"), static_cast<int32_t>(i * 10 + 5000));
    w.Add_Element(QStringLiteral("TimePos"), static_cast<double>(i) * 1000.5);
    // The lowest int32_t, written as a subtraction because 2147483648 does not fit an int. The
    // reader counts it through `fadeIn < 0`.
    w.Add_Element(QStringLiteral("FadeIn"), static_cast<int32_t>(-2147483647 - 1));
    w.Add_Element(QStringLiteral("Selected"), i % 2 == 0);
    return w.GetXMLString();
}

// Built from the inside out: each event's finished text is nested in its channel, and each
// channel's in the project, so event text passes through the writer at three levels.
QString projectDocument(int events)
{
    UTIL_XMLWrite project;
    project.SetMasterTag(QStringLiteral("ProjectFile_Class"));
    project.SetAttributes(QStringLiteral("version=\"1.0\""));
    project.Add_Element(QStringLiteral("Title"), QStringLiteral("Benchmark"));
    for (int c = 0; c < kChannels; ++c) {
        UTIL_XMLWrite channel;
        channel.SetMasterTag(QStringLiteral("ChannelDataClass"));
        // Integer division: a total that is not a multiple of kChannels would lose its remainder.
        const int count = events / kChannels;
        channel.Add_Element(QStringLiteral("EventsA_Size"), static_cast<int32_t>(count));
        // Item numbers restart at 0 in each channel while the event index runs on: with 200 per
        // channel, item 3 of channel 2 is event 403.
        for (int i = 0; i < count; ++i)
            channel.Add_Element(QStringLiteral("Event item=\"%1\"").arg(i), eventDocument(c * count + i), true);
        project.Add_Element(QStringLiteral("Channel item=\"%1\"").arg(c), channel.GetXMLString(), true);
    }
    return project.GetXMLString();
}

// Mirrors projectDocument, so element names and item numbers must stay the same in both.
double readProject(const QString &document)
{
    double checksum = 0;
    UTIL_XMLRead project;
    project.SetXMLString(document);
    project.SetHasMasterTag(true);
    for (int c = 0; c < kChannels; ++c) {
        QString channelDoc;
        project.ReadElement(QStringLiteral("Channel item=\"%1\"").arg(c), channelDoc, QString(), true);
        UTIL_XMLRead channel;
        channel.SetXMLString(channelDoc);
        channel.SetHasMasterTag(true);
        int32_t count = 0;
        channel.ReadElement(QStringLiteral("EventsA_Size"), count, 0);
        // Each event is looked up by its item number, 2,000 lookups per channel at the larger size
        // against 200 at the smaller.
        for (int i = 0; i < count; ++i) {
            QString eventDoc;
            channel.ReadElement(QStringLiteral("Event item=\"%1\"").arg(i), eventDoc, QString(), true);
            UTIL_XMLRead event;
            event.SetXMLString(eventDoc);
            event.SetHasMasterTag(true);
            QString title, path;
            double gain = 0, timePos = 0;
            int32_t start = 0, end = 0, fadeIn = 0;
            bool selected = false;
            event.ReadElement(QStringLiteral("Title"), title, QString());
            event.ReadElement(QStringLiteral("FilePath"), path, QString());
            event.ReadElement(QStringLiteral("GainFactor"), gain, 1.0);
            event.ReadElement(QStringLiteral("StartMS"), start, 0);
            event.ReadElement(QStringLiteral("EndMS"), end, 0);
            event.ReadElement(QStringLiteral("TimePos"), timePos, 0.0);
            event.ReadElement(QStringLiteral("FadeIn"), fadeIn, 0);
            event.ReadElement(QStringLiteral("Selected"), selected, false);
            // Every field read enters the sum, which keeps the reads in use. Event 0, read back as
            // written, adds 1 + 0 + 5000 + 0 + 24 + 16 + 1 + 1 = 5043.
            checksum += gain + start + end + timePos + title.size() + path.size() + (selected ? 1 : 0) + (fadeIn < 0 ? 1 : 0);
        }
    }
    return checksum;
}

void BM_XmlWrite(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(projectDocument(static_cast<int>(state.range(0))));
    // Gives the library the N for the linear fit requested at registration.
    state.SetComplexityN(state.range(0));
}

void BM_XmlRead(benchmark::State &state)
{
    // Built before the timed loop, so only reading is measured.
    const QString document = projectDocument(static_cast<int>(state.range(0)));
    // A QChar takes two bytes, so this is the UTF-16 size in millions of bytes.
    state.counters["document_MB"] = document.size() * 2.0 / 1e6;
    for (auto _ : state)
        benchmark::DoNotOptimize(readProject(document));
    state.SetComplexityN(state.range(0));
}

void BM_XmlWriteAndReadBack(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readProject(projectDocument(static_cast<int>(state.range(0)))));
    state.SetComplexityN(state.range(0));
}

// RatioReporter looks these sizes up as "1000" and "10000"; other arguments here would leave its
// ratio lines out.
BENCHMARK(BM_XmlWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_XmlRead)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_XmlWriteAndReadBack)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Prints, after the usual table, how much longer 10,000 events took than 1,000 for each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions the median stands for the size; otherwise the single run does.
        for (const Run &run : runs) {
            // Complexity() also yields fit results, which arrive as aggregates; matching the name
            // "median" keeps them out of the ratio.
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((single || median) && run.iterations > 0)
                seconds_[run.run_name.function_name][run.run_name.args] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[name, byArg] : seconds_) {
            // A benchmark run at only one size, for instance through a filter, gets no line. Times
            // of 2 ms and 21 ms would print 10.50x.
            const auto small = byArg.find("1000"), large = byArg.find("10000");
            if (small != byArg.end() && large != byArg.end() && small->second > 0)
                std::printf("%-26s 10000/1000 events: %.2fx (goal <= 12x)\n", name.c_str(), large->second / small->second);
        }
    }

private:
    // Benchmark name, then argument text, to time per iteration in the benchmark's own unit,
    // milliseconds here; the unit cancels out in the ratio.
    std::map<std::string, std::map<std::string, double>> seconds_;
};

} // namespace

// The custom reporter is why main is written out. The goal is only printed: a ratio above 12 still
// exits with 0.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
