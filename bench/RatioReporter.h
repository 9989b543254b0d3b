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
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                m_cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
    }
    // subject / base, e.g. 2.0x means the subject takes twice the baseline's time.
    void PrintRatio(const std::string& subject, const std::string& base) const { PrintRatio(subject, base, nullptr); }
    // The same with the ratio the subject is meant to keep to, e.g. "<= 2x".
    void PrintRatio(const std::string& subject, const std::string& base, const char* target) const
    {
        const auto s = m_times.find(subject), b = m_times.find(base);
        if (s == m_times.end() || b == m_times.end())
            return;
        std::printf("%-44s %6.2fx the time of %s", subject.c_str(), s->second / b->second, base.c_str());
        if (target)
            std::printf(" (target %s)", target);
        std::printf("\n");
    }
    // The ratio of this process's CPU times.
    void PrintCpuRatio(const std::string& subject, const std::string& base) const
    {
        if (CpuTime(subject) > 0 && CpuTime(base) > 0)
            std::printf("%-44s %6.2fx the CPU time of %s\n", subject.c_str(), CpuTime(subject) / CpuTime(base),
                        base.c_str());
    }
    double Time(const std::string& name) const
    {
        const auto it = m_times.find(name);
        return it == m_times.end() ? 0.0 : it->second;
    }
    // This process's CPU time: on a machine shared with other work the wall
    // clock wanders far more than it does.
    double CpuTime(const std::string& name) const
    {
        const auto it = m_cpu.find(name);
        return it == m_cpu.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> m_times, m_cpu;
};
