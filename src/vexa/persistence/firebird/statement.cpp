/*
 * Prepares a statement in one transaction and runs it in others of the same connection. The
 * constructor fills a shared core with the connection, the SQL text, the server's statement and
 * the message buffers for parameters and output columns. Each run checks the connection, binds the
 * parameters into the input buffer and then either executes in place or opens a cursor. Result
 * sets share the core, so the server's statement stays prepared until the Statement and its last
 * result set are gone.
 */
#include "vexa/persistence/firebird/statement.h"

#include "vexa/persistence/firebird/handles.h"
#include "vexa/persistence/firebird/transaction.h"

namespace vexa::fb {

namespace detail {

StatementCore::~StatementCore() {
    if (!statement) return;
    Status st;
    statement->free(&st);
    // A successful free() also consumes the reference, so it must not be released a second time.
    if (!st.failed()) statement.forget();
}

}  // namespace detail

namespace {

void checkSameConnection(const detail::StatementCore& core, const Transaction& tr) {
    // Compares the identity of the shared cores, so two connections to the same database still
    // count as different. An ended transaction passes here and is refused later by its handle().
    if (core.connection != tr.connection())
        throw Error("a statement runs only in transactions of the connection it was prepared on");
}

}  // namespace

Statement::Statement(Transaction& transaction, std::string_view sql)
    : core_(std::make_shared<detail::StatementCore>()) {
    using Firebird::IStatement;
    // Holding the connection's core keeps it alive for as long as the statement or one of its
    // result sets exists.
    core_->connection = transaction.connection();
    core_->sql = std::string(sql);
    detail::Status st;
    core_->statement = detail::Ref<IStatement>::adopt(core_->connection->get()->prepare(
        &st, transaction.handle(), static_cast<unsigned>(sql.size()), core_->sql.c_str(), 3,
        IStatement::PREPARE_PREFETCH_METADATA));
    // The error is thrown again with the SQL text added to its message; the codes and the SQL
    // state are carried over so that callers can still tell errors apart.
    if (st.failed()) {
        Error e = st.error();
        throw Error(std::string(e.what()) + "\nin: " + core_->sql, e.gdsCodes(), e.sqlCode(),
                    e.sqlState());
    }
    core_->hasCursor = (core_->statement->getFlags(&st) & IStatement::FLAG_HAS_CURSOR) != 0;
    st.check();
    auto in = detail::Ref<Firebird::IMessageMetadata>::adopt(core_->statement->getInputMetadata(&st));
    st.check();
    auto out = detail::Ref<Firebird::IMessageMetadata>::adopt(core_->statement->getOutputMetadata(&st));
    st.check();
    core_->input = std::make_unique<detail::InputMessage>(std::move(in));
    core_->output = std::make_unique<detail::OutputMessage>(std::move(out));
}

Statement::~Statement() = default;
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;

unsigned Statement::parameterCount() const { return core_->input->count(); }
unsigned Statement::columnCount() const { return core_->output->count(); }
const std::vector<std::string>& Statement::columnNames() const { return core_->output->names(); }
const std::string& Statement::sql() const { return core_->sql; }

std::uint64_t Statement::execute(Transaction& transaction, const ValueList& params) {
    checkSameConnection(*core_, transaction);
    // The server would open the cursor and leave it open.
    if (core_->hasCursor) throw Error("the statement answers rows (use open): " + core_->sql);
    Firebird::IAttachment* att = core_->connection->get();
    Firebird::ITransaction* tra = transaction.handle();
    core_->input->bind(params, att, tra);
    // INSERT ... RETURNING and EXECUTE PROCEDURE are allowed here too. They need a buffer for
    // their output, but its values are not read: only the row count is answered.
    const bool hasOutput = !core_->hasCursor && core_->output->count() > 0;
    detail::Status st;
    core_->statement->execute(&st, tra, core_->input->metadata(), core_->input->buffer(),
                              hasOutput ? core_->output->metadata() : nullptr,
                              hasOutput ? core_->output->buffer() : nullptr);
    st.check();
    const ISC_UINT64 affected = core_->statement->getAffectedRecords(&st);
    st.check();
    return affected;
}

ResultSet Statement::open(Transaction& transaction, const ValueList& params) {
    checkSameConnection(*core_, transaction);
    Firebird::IAttachment* att = core_->connection->get();
    Firebird::ITransaction* tra = transaction.handle();
    core_->input->bind(params, att, tra);
    detail::Status st;
    if (!core_->hasCursor) {
        // EXECUTE PROCEDURE and RETURNING answer at most one row, in place.
        const bool hasOutput = core_->output->count() > 0;
        core_->statement->execute(&st, tra, core_->input->metadata(), core_->input->buffer(),
                                  hasOutput ? core_->output->metadata() : nullptr,
                                  hasOutput ? core_->output->buffer() : nullptr);
        st.check();
        std::vector<ValueList> rows;
        // With output columns exactly one row is read from the buffer; without them the list stays
        // empty.
        if (hasOutput) {
            rows.emplace_back();
            core_->output->read(rows.back(), att, tra);
        }
        return ResultSet(core_, std::move(rows));
    }
    Firebird::IResultSet* cursor = core_->statement->openCursor(
        &st, tra, core_->input->metadata(), core_->input->buffer(), core_->output->metadata(), 0);
    // Checked before the result set is built, because that takes over the cursor as its own
    // reference.
    st.check();
    return ResultSet(core_, cursor, tra);
}

Value Statement::executeScalar(Transaction& transaction, const ValueList& params) {
    ResultSet rs = open(transaction, params);
    if (!rs.next() || rs.columnCount() == 0) return Value();
    // Copied out, since rs[0] refers to a row inside the result set. On the early return above,
    // the destructor closes the cursor.
    Value v = rs[0];
    rs.close();
    return v;
}

}  // namespace vexa::fb
