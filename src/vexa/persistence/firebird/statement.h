// A statement prepared once and executed many times, with parameters bound
// as vexa::Value by the types the server describes for them (message.h has
// the conversion rules). Every SQL value of the program goes through a
// parameter here; SQL text never carries values.
//
// Transaction-control statements (COMMIT, SET TRANSACTION) are not
// supported: use Transaction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vexa/core/value.h"
#include "vexa/persistence/firebird/resultset.h"

namespace vexa::fb {

class Transaction;
namespace detail {
struct StatementCore;
}

class Statement {
public:
    // Prepares `sql` on the transaction's connection. The statement may then
    // run in any transaction of that connection. Throws on SQL errors.
    Statement(Transaction& transaction, std::string_view sql);
    // Frees the statement once its last result set is gone too.
    ~Statement();
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    unsigned parameterCount() const;
    unsigned columnCount() const;
    // The column names (aliases) in order.
    const std::vector<std::string>& columnNames() const;
    const std::string& sql() const;

    // Runs a statement that answers no rows (not a SELECT), with exactly
    // parameterCount() parameters, and answers the number of rows inserted,
    // updated or deleted (0 for DDL).
    std::uint64_t execute(Transaction& transaction, const ValueList& params = {});
    // Runs a query (or an EXECUTE PROCEDURE / INSERT ... RETURNING, which
    // answer one row) and answers its rows. Read the result set to its end
    // or close it before the transaction ends.
    ResultSet open(Transaction& transaction, const ValueList& params = {});
    // The first column of the first row; None without rows.
    Value executeScalar(Transaction& transaction, const ValueList& params = {});

private:
    std::shared_ptr<detail::StatementCore> core_;
};

}  // namespace vexa::fb
