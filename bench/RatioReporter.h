#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Prints the usual table, then each subject's time as a multiple of a baseline
// measured in the same run: a ratio hardly depends on the machine.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Of repeated runs, the median counts: on a shared machine a single run
    // can be slowed by other work. It is reported after the repetitions, so
    // it takes their place.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::pair<double, double> times = {run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = times;
            else if (run.aggregate_name == "median")
                m_times[run.run_name.str()] = times;
        }
    }
    // subject / base, e.g. 2.0x means the subject takes twice the baseline's
    // time; with the ratio the subject is meant to keep to, e.g. "<= 2x".
    void PrintRatio(const std::string& subject, const std::string& base, const char* target = nullptr) const
    {
        if (Time(subject) <= 0 || Time(base) <= 0)
            return;
        std::printf("%-44s %6.2fx the time of %s", subject.c_str(), Time(subject) / Time(base), base.c_str());
        PrintTarget(target);
    }
    // Both ratios, of the wall clock and of this process's CPU time, and the
    // ratio the subject is meant to keep to, if any.
    void PrintRatios(const std::string& subject, const std::string& base, const char* target = nullptr) const
    {
        if (CpuTime(subject) <= 0 || CpuTime(base) <= 0)
            return;
        std::printf("%-44s wall %6.2fx  cpu %6.2fx  of %s", subject.c_str(), Time(subject) / Time(base),
                    CpuTime(subject) / CpuTime(base), base.c_str());
        PrintTarget(target);
    }
    double Time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second.first;
    }
    // This process's CPU time: on a machine shared with other work the wall
    // clock wanders far more than it does.
    double CpuTime(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second.second;
    }

private:
    static void PrintTarget(const char* target)
    {
        if (target)
            std::printf(" (target %s)", target);
        std::printf("\n");
    }

    std::map<std::string, std::pair<double, double>> m_times;  // real, CPU
};
