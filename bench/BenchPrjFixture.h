#pragma once

// The project fixture of the benchmarks: 20,000 projects in five levels with 20 parameter
// columns (one of them an address out of 5,000) and ten partial services each; and the plain
// baseline of the tree views, a QAbstractItemModel over one vector of rows.

#include <QAbstractItemModel>
#include <QString>
#include <QStringList>

#include <vector>

class QSqlDatabase;
class TPrjTreeModel;

namespace benchprj {

constexpr int kLevelSizes[] = {125, 875, 3000, 6000, 10000};  // 20,000 projects
constexpr int kProjects = 20000;
constexpr int kTlPerProject = 10;  // 200,000 partial services
constexpr int kAddresses = 5000;
constexpr int kStringParams = 13;
constexpr int kFloatParams = 6;  // plus one address: 20 columns

QString PrjNr(int i, const QString& prefix = QStringLiteral("P"));
QString FileAs(int i);
QString City(int i);

// The parameter list: 13 texts, 6 numbers and the address "Bauherr".
void DefineParams();
// Tables of projects, partial services, addresses and parameter values, and the addresses.
void CreateTablesAndAddresses(const QSqlDatabase& db);
// 20,000 projects whose numbers start with prefix, their values and partial services.
void InsertProjects(const QSqlDatabase& db, const QString& prefix = QStringLiteral("P"));

// The plain baseline: rows of texts with parent links in one vector.
struct PlainRow {
    QStringList texts;
    int parent = -1;
    int row = 0;
    std::vector<int> children;
};

class PlainModel final : public QAbstractItemModel {
public:
    explicit PlainModel(int columns) : m_columns(columns) {}
    void setRows(std::vector<PlainRow> rows);
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return m_columns; }
    QVariant data(const QModelIndex& index, int role) const override;

private:
    int m_columns;
    std::vector<PlainRow> m_rows;
    std::vector<int> m_top;
};

// The rows of a project tree model with the texts of all its columns, in its view order.
std::vector<PlainRow> ProjectRows(const TPrjTreeModel& model);

}  // namespace benchprj
