#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/calc_error.h"
#include "app/project_file.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

std::mutex stderrMutex;

void runJob(BatchJob& job, const std::vector<std::string>& barTable, const std::optional<fs::path>& exchangeDir) {
  try {
    if (job.file) job.inputs = loadProject(*job.file);
    for (const auto& [member, text] : job.overrides)
      job.inputs.*member = text;
    job.model.REBAR_LIST = barTable;
    // The solver's texts stay in memory unless someone asked to see them as files.
    Exchange exchange;
    if (exchangeDir) {
      fs::create_directories(*exchangeDir);
      exchange = Exchange(*exchangeDir);
    }
    TForm400 solver(std::move(exchange), [](const std::string& m) {
      std::lock_guard lock(stderrMutex);
      std::fprintf(stderr, "%s\n", m.c_str());
    });
    Button1Click(job.inputs, job.model, solver, job.run);
  } catch (const std::exception& e) {
    job.error = e.what();
    if (job.error.empty()) job.error = "未知错误";
  }
}

} // namespace

void runBatch(std::vector<BatchJob>& jobs, const std::vector<std::string>& barTable, unsigned threads,
              const std::optional<fs::path>& exchange, bool progress) {
  std::atomic<std::size_t> next{0}, done{0};
  auto worker = [&] {
    for (std::size_t i = next++; i < jobs.size(); i = next++) {
      std::optional<fs::path> dir;
      if (exchange) dir = jobs.size() == 1 ? *exchange : *exchange / std::to_string(i + 1);
      runJob(jobs[i], barTable, dir);
      const std::size_t n = ++done;
      if (progress) {
        std::lock_guard lock(stderrMutex);
        std::fprintf(stderr, "\r计算 %zu/%zu", n, jobs.size());
        if (n == jobs.size()) std::fprintf(stderr, "\n");
      }
    }
  };
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(worker);
  worker();
  for (auto& t : pool)
    t.join();
}
