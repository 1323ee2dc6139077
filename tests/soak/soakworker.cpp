// One workstation of the soak run (scripts/soak.sh): a Database and a Model
// on a small counter table, doing for a given time what users do at random
// (add, edit under the record lock, delete under the lock, now and then
// compress the database) and writing down every step that succeeded, so that
// the checker (tests/soak/soakcheck.py) can prove afterwards that nothing
// was lost or given twice.
//
//   soakworker create PATH          makes a fresh database on the test server
//   soakworker work PATH N SECONDS JOURNAL SETTLEFILE
//                                   workstation N works for SECONDS, then
//                                   waits for SETTLEFILE while taking in the
//                                   other workstations' changes
//   soakworker dump PATH OUT        writes every live record with its counter
//   soakworker drop PATH            drops the database
//
// The server comes from the environment of scripts/firebird-server.sh.
//
// The journal has one line per step, written and flushed at once:
//   add ID                 a record was added
//   inc ID                 its counter was raised by one and stored
//   del ID                 it was removed
//   lock ID FROM TO        this workstation held its lock at least from FROM
//                          to TO (nanoseconds of CLOCK_REALTIME, taken after
//                          the lock was granted and before it was released,
//                          so the real hold covers the written one)
//   compress               the database was compressed
//   skip WHAT ID REASON    a step the state of the moment refused (a record
//                          another workstation removed or holds)
//   state events N version V listener running|stopped
//                          once a second: the change events received so
//                          far, the last version taken in, and whether the
//                          change listener runs
//   worked                 the working time is over
//   final ID ID ...        the default collection's ids after settling
//   fault STEP: TEXT       an unexpected error in a step; the worker ends
//                          with 1
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <pugixml.hpp>

#include "support/testdatabase.h"
#include "support/testenv.h"
#include "vexa/core/paths.h"
#include "vexa/core/errors.h"
#include "vexa/model/collection.h"
#include "vexa/model/model.h"
#include "vexa/persistence/changelistener.h"
#include "vexa/persistence/database.h"
#include "vexa/persistence/firebird/attachment.h"
#include "vexa/persistence/firebird/transaction.h"
#include "vexa/persistence/table.h"

namespace {

using namespace vexa;
using namespace vexa::persistence;

const char* const kTable = "Teller";
const char* const kSchema =
    "<vexa><database>"
    "<table name=\"Teller\">"
    "  <column name=\"naam\" type=\"dbtypes.stringType\"/>"
    "  <column name=\"stand\" type=\"dbtypes.intType\"/>"
    "</table>"
    "</database></vexa>";

std::int64_t realtimeNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class Journal {
public:
    explicit Journal(const std::string& path) : file_(std::fopen(path.c_str(), "w")) {
        if (!file_) throw std::runtime_error("cannot write the journal " + path);
    }
    ~Journal() { std::fclose(file_); }
    void line(const std::string& text) {
        std::fputs(text.c_str(), file_);
        std::fputc('\n', file_);
        std::fflush(file_);
    }

private:
    std::FILE* file_;
};

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

class Workstation {
public:
    Workstation(const tessivo::test::TestServer& server, const std::string& path, int number, Journal& journal)
        : journal_(journal), random_(std::random_device{}() ^ static_cast<unsigned>(number)) {
        if (!schema_.load_string(kSchema)) throw std::runtime_error("the soak schema is not XML");
        database_ = std::make_unique<Database>(schema_.document_element().first_child(), server.host, path,
                                               server.password);
        database_->setWorkstation("soak" + std::to_string(number), "PC" + std::to_string(number));
        database_->initialize();
        table_ = &database_->getTableByName(kTable);
        model_ = std::make_unique<model::Model>(*table_);
        listener_ = database_->changes().addUpdateListener([this](const std::string& name) {
            ++events_;
            if (name == kTable) changed_ = true;
        });
    }
    ~Workstation() {
        listener_.reset();
        database_->close();
        model_.reset();
    }

    // What the GUI thread does when the listener thread says the table
    // changed.
    void takeInChanges() {
        if (changed_.exchange(false)) table_->onDBChanged();
        // Once a second, what this workstation has taken in: where a final
        // collection differs, this tells whether the events or their
        // intake stopped.
        const auto now = std::chrono::steady_clock::now();
        if (now >= nextState_) {
            nextState_ = now + std::chrono::seconds(1);
            journal_.line("state events " + std::to_string(events_.load()) + " version " +
                          std::to_string(table_->getLastVersion()) + " listener " +
                          (database_->changes().isRunning() ? "running" : "stopped"));
        }
    }

    void work(std::chrono::steady_clock::time_point until) {
        while (std::chrono::steady_clock::now() < until) {
            const int roll = std::uniform_int_distribution<int>(0, 999)(random_);
            // What failed is named in the fault: a journal has no stack.
            const char* step = "take in changes";
            try {
                takeInChanges();
                const std::vector<std::int64_t> ids = defaultCollection().getIdList();
                if (ids.size() < 8 || (roll < 150 && ids.size() < 40)) {
                    step = "add";
                    add();
                } else if (roll < 220 || ids.size() >= 40) {
                    step = "remove";
                    remove(pick(ids));
                } else if (roll < 223) {
                    step = "compress";
                    compress();
                } else {
                    step = "edit";
                    edit(pick(ids));
                }
            } catch (const std::exception& e) {
                throw std::runtime_error(std::string(step) + ": " + e.what());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 5)(random_)));
        }
        journal_.line("worked");
    }

    // Takes in changes until `settleFile` exists and twelve seconds after
    // that: the change listener renews its wait at each connection check
    // (every ten seconds), which is as late as a workstation may learn of a
    // change.
    void settle(const std::string& settleFile) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        while (!std::filesystem::exists(settleFile)) {
            if (std::chrono::steady_clock::now() > giveUp) throw std::runtime_error("the settle signal never came");
            takeInChanges();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(12);
        while (std::chrono::steady_clock::now() < end) {
            takeInChanges();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::string line = "final";
        for (std::int64_t id : defaultCollection().getIdList()) line += " " + std::to_string(id);
        journal_.line(line);
    }

private:
    model::Collection& defaultCollection() { return *model_->getCollectionByName("default"); }

    std::int64_t pick(const std::vector<std::int64_t>& ids) {
        return ids[std::uniform_int_distribution<std::size_t>(0, ids.size() - 1)(random_)];
    }

    void add() {
        const auto object = table_->addObject({{"naam", std::string("soak")}, {"stand", std::int64_t{0}}});
        journal_.line("add " + std::to_string(object->id()));
    }

    // Runs `step` while holding the record's lock and journals the hold.
    // Answers false (journaled as a skip) when the record is gone or held.
    template <class Step>
    bool underLock(const char* what, std::int64_t id, Step step) {
        LockAnswer answer;
        try {
            answer = table_->lockRecord(id);
        } catch (const GetError& e) {
            skip(what, id, e.what());
            return false;
        }
        if (!answer.acquired) {
            skip(what, id, "held by " + answer.holder);
            return false;
        }
        const std::int64_t from = realtimeNanoseconds();
        bool done = false;
        try {
            step();
            done = true;
        } catch (const GetError& e) {
            // Removed by another workstation that stole nothing: possible only
            // when it compressed, which removes for good what is removed.
            skip(what, id, e.what());
        }
        const std::int64_t to = realtimeNanoseconds();
        journal_.line("lock " + std::to_string(id) + " " + std::to_string(from) + " " + std::to_string(to));
        table_->releaseRecord(id);
        return done;
    }

    void edit(std::int64_t id) {
        underLock("inc", id, [&] {
            const std::shared_ptr<DBObject> object = table_->getObjectById(id);
            object->set("stand", Value(object->get("stand").asInt() + 1));
            table_->updateObject(*object);
            journal_.line("inc " + std::to_string(id));
        });
    }

    void remove(std::int64_t id) {
        underLock("del", id, [&] {
            table_->removeObjectById(id);
            journal_.line("del " + std::to_string(id));
        });
    }

    void compress() {
        database_->compressDatabase();
        journal_.line("compress");
    }

    void skip(const char* what, std::int64_t id, const std::string& reason) {
        journal_.line(std::string("skip ") + what + " " + std::to_string(id) + " " + oneLine(reason));
    }

    Journal& journal_;
    std::mt19937 random_;
    pugi::xml_document schema_;
    std::unique_ptr<Database> database_;
    Table* table_ = nullptr;
    std::unique_ptr<model::Model> model_;
    std::atomic<bool> changed_{false};
    std::atomic<std::int64_t> events_{0};
    std::chrono::steady_clock::time_point nextState_{};
    Subscription listener_;
};

int usage() {
    std::cerr << "usage: soakworker create PATH | work PATH N SECONDS JOURNAL SETTLEFILE | dump PATH OUT | "
                 "drop PATH\n";
    return 2;
}

int run(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string command = argv[1];
    const std::string path = argv[2];
    const tessivo::test::TestServer server = tessivo::test::TestServer::fromEnvironment();
    const std::string connection = server.connectionString(path);
    if (command == "create" && argc == 3) {
        fb::Attachment::create(connection, server.user, server.password).detach();
        return 0;
    }
    if (command == "drop" && argc == 3) {
        fb::Attachment::connect(connection, server.user, server.password).dropDatabase();
        return 0;
    }
    if (command == "dump" && argc == 4) {
        fb::Attachment attachment = fb::Attachment::connect(connection, server.user, server.password);
        std::ofstream out(argv[3]);
        {
            fb::Transaction tr(attachment, fb::Access::ReadOnly);
            for (const ValueList& row : tr.fetchAll("SELECT id, stand FROM Teller WHERE deleted = 0 ORDER BY id"))
                out << "live " << row.at(0).asInt() << " " << (row.at(1).isInt() ? row.at(1).asInt() : 0) << "\n";
            tr.commit();
        }
        attachment.detach();
        return out ? 0 : 1;
    }
    if (command == "work" && argc == 7) {
        const int number = std::atoi(argv[3]);
        const int seconds = std::atoi(argv[4]);
        Journal journal(argv[5]);
        try {
            Workstation workstation(server, path, number, journal);
            workstation.work(std::chrono::steady_clock::now() + std::chrono::seconds(seconds));
            workstation.settle(argv[6]);
        } catch (const std::exception& e) {
            journal.line("fault " + oneLine(e.what()));
            return 1;
        }
        return 0;
    }
    return usage();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // The log goes to a directory of this run, not beside the binary: a
        // workstation's beside its journal (kept with it when the run fails),
        // the other commands' into a temporary one.
        const tessivo::test::TempDir temporary;
        const bool working = argc == 7 && std::string(argv[1]) == "work";
        const std::filesystem::path programDir =
            working ? std::filesystem::path(std::string(argv[5]) + "-program") : temporary.path();
        std::filesystem::create_directories(programDir / "bin");
        vexa::setProgramDirectory(programDir / "bin");
        vexa::createLogDirectory();
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "soakworker: " << e.what() << "\n";
        return 1;
    }
}
