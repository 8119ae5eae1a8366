#include "cli/batch.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "app/project_walls.h"
#include "base/calc_error.h"

namespace fs = std::filesystem;

void runBatchJob(BatchJob& job, const CalcOptions& options) {
  job.walls.clear();
  Project project;
  auto fileError = [&](CalcFailure f) {
    job.walls.assign(1, WallRun{});
    job.walls[0].result.error = std::move(f);
  };
  try {
    project = job.file ? loadProjectWalls(*job.file) : Project{{{defaultWallName(0), WindowInputs{}}}};
    if (job.wall) project = Project{{wallNamed(project, *job.wall)}};
  } catch (const CalcError& e) {
    return fileError({e.what(), e.control(), e.kind(), {}});
  } catch (const std::exception& e) {
    return fileError({e.what(), {}, ErrorKind::File, {}});
  }
  job.manyWalls = project.walls.size() > 1;
  CalcOptions own = options;
  own.codeCheck = job.codeCheck;
  job.walls.reserve(project.walls.size());
  for (std::size_t i = 0; i < project.walls.size(); ++i) {
    ProjectWall& w = project.walls[i];
    for (const auto& [member, text] : job.overrides)
      w.inputs.*member = text;
    if (job.tallOverride) w.inputs.CheckTallCode = *job.tallOverride;
    // Numbered, not named: a wall's name is the user's text, never part of a path.
    if (options.exchangeDir && job.manyWalls) own.exchangeDir = *options.exchangeDir / std::to_string(i + 1);
    job.walls.emplace_back(std::move(w.name), std::move(w.inputs), own);
  }
}

void runBatch(std::size_t count, const std::function<void(std::size_t, BatchJob&)>& prepare,
              const std::function<void(std::size_t, BatchJob&)>& finish, const CalcOptions& options, unsigned threads) {
  threads = static_cast<unsigned>(std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(count, 1)));
  auto run = [&](std::size_t i, BatchJob& job) {
    CalcOptions own = options;
    if (options.exchangeDir && count != 1) own.exchangeDir = *options.exchangeDir / std::to_string(i + 1);
    try {
      prepare(i, job);
      runBatchJob(job, own);
    } catch (const std::exception& e) {
      job.walls.assign(1, WallRun{});
      job.walls[0].result.error = CalcFailure{e.what(), {}, ErrorKind::Input, {}};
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
  // Finished jobs wait here for their turn; job i starts only when its slot is free. The calling
  // thread works too: it finishes the next job in order once that is done and otherwise runs one
  // itself, so `threads` threads run in all. Each side wakes the other only when it is known to
  // wait for what has just happened: a wall costs tens of microseconds, a wake-up a few.
  const std::size_t ahead = 8 * static_cast<std::size_t>(threads);
  constexpr std::size_t kNobody = static_cast<std::size_t>(-1);
  std::vector<std::unique_ptr<BatchJob>> done(ahead);
  std::mutex m;
  std::condition_variable jobDone, slotFree;
  std::size_t next = 0, handed = 0, awaited = kNobody;
  unsigned blocked = 0;
  bool stop = false;
  auto runAndKeep = [&](std::size_t i, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    auto job = std::make_unique<BatchJob>();
    run(i, *job);
    lock.lock();
    done[i % ahead] = std::move(job);
    if (awaited == i) jobDone.notify_one();
  };

  auto worker = [&] {
    std::unique_lock lock(m);
    while (true) {
      while (!(stop || next >= count || next < handed + ahead)) {
        ++blocked;
        slotFree.wait(lock);
        --blocked;
      }
      if (stop || next >= count) return;
      runAndKeep(next++, lock);
    }
  };
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t)
    pool.emplace_back(worker);

  std::exception_ptr failure;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      std::unique_ptr<BatchJob> job;
      {
        std::unique_lock lock(m);
        while (done[i % ahead] == nullptr) {
          if (next < count && next < handed + ahead) {
            runAndKeep(next++, lock);
            continue;
          }
          awaited = i;
          jobDone.wait(lock);
          awaited = kNobody;
        }
        job = std::move(done[i % ahead]);
        ++handed;
        if (blocked > 0) slotFree.notify_one();
      }
      finish(i, *job);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  {
    std::lock_guard lock(m);
    stop = true;
    slotFree.notify_all();
  }
  for (auto& t : pool)
    t.join();
  if (failure) std::rethrow_exception(failure);
}
