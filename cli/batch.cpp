#include "cli/batch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/project_file.h"
#include "base/calc_error.h"
#include "base/platform.h"
#include "base/textfile.h"
#include "runsap/tform400.h"

namespace fs = std::filesystem;

namespace {

std::mutex stderrMutex;

} // namespace

void runBatchJob(BatchJob& job, const std::vector<std::string>& barTable, const std::optional<fs::path>& exchangeDir) {
  try {
    if (job.file) job.inputs = loadProject(*job.file);
    for (const auto& [member, text] : job.overrides)
      job.inputs.*member = text;
    job.model.REBAR_LIST = barTable;
    // The solver's texts stay in memory unless someone asked to see them as files.
    Exchange exchange;
    if (exchangeDir) {
      std::error_code ec;
      fs::create_directories(*exchangeDir, ec);
      if (ec) {
        throw CalcError("无法创建交换目录 " + platform::pathToUtf8(*exchangeDir) + "（" + fileErrorReason(ec) + "）");
      }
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

void runBatch(std::size_t count, const std::function<void(std::size_t, BatchJob&)>& prepare,
              const std::function<void(std::size_t, BatchJob&)>& finish, const std::vector<std::string>& barTable,
              unsigned threads, const std::optional<fs::path>& exchange) {
  threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1)));
  auto run = [&](std::size_t i, BatchJob& job) {
    std::optional<fs::path> dir;
    if (exchange) dir = count == 1 ? *exchange : *exchange / std::to_string(i + 1);
    try {
      prepare(i, job);
      runBatchJob(job, barTable, dir);
    } catch (const std::exception& e) {
      job.error = e.what();
    }
  };
  if (threads == 1) {
    // In turn on this thread: no pool, which a build without threads (WebAssembly) cannot start.
    for (std::size_t i = 0; i < count; ++i) {
      BatchJob job;
      run(i, job);
      finish(i, job);
    }
    return;
  }
  // Finished jobs wait here for their turn; a worker starts job i only when its slot is free.
  const std::size_t ahead = 4 * static_cast<std::size_t>(threads);
  std::vector<std::unique_ptr<BatchJob>> done(ahead);
  std::mutex m;
  std::condition_variable cv;
  std::size_t next = 0, handed = 0;
  bool stop = false;

  auto worker = [&] {
    while (true) {
      std::size_t i;
      {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return stop || next >= count || next < handed + ahead; });
        if (stop || next >= count) return;
        i = next++;
      }
      auto job = std::make_unique<BatchJob>();
      run(i, *job);
      std::lock_guard lock(m);
      done[i % ahead] = std::move(job);
      cv.notify_all();
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t)
    pool.emplace_back(worker);

  std::exception_ptr failure;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      std::unique_ptr<BatchJob> job;
      {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return done[i % ahead] != nullptr; });
        job = std::move(done[i % ahead]);
        ++handed;
        cv.notify_all();
      }
      finish(i, *job);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::lock_guard lock(m);
    stop = true;
    cv.notify_all();
  }
  for (auto& t : pool)
    t.join();
  if (failure) std::rethrow_exception(failure);
}
