// The rows a statement answers, read one at a time and converted to
// vexa::Value as they arrive (blobs are read completely).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/firebird/error.h"

namespace Firebird {
class IResultSet;
class ITransaction;
}

namespace vexa::fb {

namespace detail {
struct StatementCore;
}

class ResultSet {
public:
    ~ResultSet();
    ResultSet(ResultSet&&) noexcept;
    ResultSet& operator=(ResultSet&&) noexcept;
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    // Moves to the next row; false (and closed) after the last one.
    bool next();
    // The current row: valid after next() answered true.
    const ValueList& row() const { return row_; }
    const Value& operator[](std::size_t column) const { return row_.at(column); }
    unsigned columnCount() const;
    const std::vector<std::string>& columnNames() const;
    // The remaining rows.
    std::vector<ValueList> fetchAll();
    // Ends the cursor early; also done by the destructor and at the end.
    void close();

private:
    friend class Statement;
    // A cursor over `cursor`, reading blobs in `transaction`.
    ResultSet(std::shared_ptr<detail::StatementCore> statement, Firebird::IResultSet* cursor,
              Firebird::ITransaction* transaction);
    // The single row a statement without a cursor answered (or none).
    ResultSet(std::shared_ptr<detail::StatementCore> statement, std::vector<ValueList> rows);

    std::shared_ptr<detail::StatementCore> statement_;
    Firebird::IResultSet* cursor_ = nullptr;            // owned reference
    Firebird::ITransaction* transaction_ = nullptr;     // own reference, for blobs
    std::vector<ValueList> pending_;                    // rows known in advance
    std::size_t pendingPos_ = 0;
    ValueList row_;
};

}  // namespace vexa::fb
