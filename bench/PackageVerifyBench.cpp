// Verifying the wizard's firmware package against a plain read of the same
// file in the same 4096-byte blocks: what the checks cost on top of the I/O.
#include "Host/AppFileRead.h"
#include "Host/ResourceFile.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Writes the built-in package to a temporary file once, then times two benchmarks on it through
// this shared path. main must fill the path before the benchmarks run and deletes the file after
// them.
std::string g_packagePath;

bool WritePackage()
{
    const QByteArray package = LoadResourceData(L"BIN", 250);
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/package-bench-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (package.isEmpty() || fd < 0)
        return false;
    // mkstemp has put the real file name into `pattern` by now.
    g_packagePath = pattern;
    const bool written = ::write(fd, package.constData(), static_cast<size_t>(package.size())) == package.size();
    // close stands first so that it runs even after a short write, which counts as a failure.
    return ::close(fd) == 0 && written;
}

void ReportRate(benchmark::State& state, qint64 bytesPerIteration)
{
    // 100 iterations over 10,000,000 bytes are 1000 MB in the counter below; over 2 seconds that
    // shows as 500 per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytesPerIteration);
    // Shown as "MB=<n>/s": megabytes (10^6) per second.
    state.counters["MB"] = benchmark::Counter(static_cast<double>(state.iterations()) * bytesPerIteration / 1e6,
                                                benchmark::Counter::kIsRate);
}

void BM_PlainRead(benchmark::State& state)
{
    qint64 size = 0;
    for (auto _ : state) {
        QFile file(QString::fromStdString(g_packagePath));
        // Unbuffered keeps QFile's own buffer from merging the 4096-byte reads.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            state.SkipWithError("cannot open the package");
            return;
        }
        char block[4096];
        // Reset in each pass, so that ReportRate gets the length of one read of the file, not the
        // sum.
        size = 0;
        for (qint64 n; (n = file.read(block, sizeof(block))) > 0;)
            size += n;
        benchmark::DoNotOptimize(block);
    }
    ReportRate(state, size);
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_VerifyPackage(benchmark::State& state)
{
    // Taken outside the loop, so it is not timed.
    const qint64 size = QFile(QString::fromStdString(g_packagePath)).size();
    for (auto _ : state) {
        // A new reader per pass makes each one open and check the file again.
        CAppFileReader reader;
        if (!reader.SetAppFileName(QString::fromStdString(g_packagePath))) {
            state.SkipWithError("the package does not verify");
            return;
        }
    }
    ReportRate(state, size);
}
BENCHMARK(BM_VerifyPackage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Comes after the argument check, so a mistyped option leaves no file behind.
    if (!WritePackage()) {
        std::fprintf(stderr, "cannot write the built-in package to a file\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(g_packagePath.c_str());
    return 0;
}
