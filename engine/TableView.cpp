// The rows' heights are asked for once per reloadData and kept as running edges, so finding
// the rows in view is a search, not a walk over the data source. Cells change hands only in
// updateCells(), after every change of the offset.
#include "engine/TableView.h"

#include <algorithm>

namespace engine {

// Nothing is asked of the data source here. Until reloadData runs, edges_ is empty and the row
// count worked out from it is -1, which the index methods treat as no rows.
bool TableView::init(TableViewDataSource* dataSource, Size viewSize) {
    if (!ScrollView::init(viewSize, nullptr)) return false;
    dataSource_ = dataSource;
    return true;
}

void TableView::setDelegate(TableViewDelegate* delegate) {
    tableDelegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    // An empty edges_ means that the table was never loaded, so the data source is not asked
    // early.
    if (!edges_.empty()) reloadData();
}

void TableView::reloadData() {
    // Holds back updateCells while edges, container size and offset disagree; it runs once at the
    // end instead.
    reloading_ = true;
    while (!used_.empty()) recycle(used_.back());
    const long n = dataSource_ ? std::max(0L, dataSource_->numberOfCellsInTableView(this)) : 0;
    // n rows give n + 1 edges: heights 40, 60 and 50 give 0, 40, 100, 150. A negative height
    // counts as 0, so the edges never decrease, which the binary searches rely on.
    edges_.assign(1, 0.0f);
    for (long i = 0; i < n; ++i)
        edges_.push_back(edges_.back() +
                         std::max(0.0f, dataSource_->tableCellSizeForIndex(this, i).height));
    setContainerSize(Size(getViewSize().width, edges_.back()));
    setContentOffset(fillOrder_ == VerticalFillOrder::TOP_DOWN ? getMinContainerOffset()
                                                               : getMaxContainerOffset());
    reloading_ = false;
    updateCells();
}

TableViewCell* TableView::dequeueCell() {
    if (free_.empty()) return nullptr;
    // This reference keeps the cell alive between leaving the waiting list and the retain below.
    RefPtr<TableViewCell> cell = free_.front();
    free_.erase(free_.begin());
    // Autoreleased like a new cell: whoever adds it keeps it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

TableViewCell* TableView::cellAtIndex(long idx) const {
    for (TableViewCell* cell : used_)
        if (cell->getIdx() == idx) return cell;
    return nullptr;
}

// With edges 0, 40, 100, 150, row 0 sits at 150 - 40 = 110 for TOP_DOWN and at 0 for BOTTOM_UP.
Vec2 TableView::offsetFromIndex(long idx) const {
    const long n = long(edges_.size()) - 1;
    if (idx < 0 || idx >= n) return Vec2();
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) return Vec2(0, edges_.back() - edges_[idx + 1]);
    return Vec2(0, edges_[idx]);
}

long TableView::indexFromOffset(float y) const {
    const long n = long(edges_.size()) - 1;
    if (n <= 0) return -1;
    const float total = edges_.back();
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
        // Row i spans [total - edges_[i + 1], total - edges_[i]) of the container.
        const float d = total - y;
        // Distances run down from the top here, so lower_bound gives a row its own bottom edge:
        // with edges 0, 40, 100, 150, y = 110 gives d = 40 and row 0. The other order needs
        // upper_bound for the same result.
        if (d <= 0 || d > total) return -1;
        return long(std::lower_bound(edges_.begin(), edges_.end(), d) - edges_.begin()) - 1;
    }
    if (y < 0 || y >= total) return -1;
    return long(std::upper_bound(edges_.begin(), edges_.end(), y) - edges_.begin()) - 1;
}

void TableView::recycle(TableViewCell* cell) {
    // The waiting list must take its reference before the container lets go of the cell, since
    // used_ holds plain pointers.
    free_.push_back(cell);
    used_.erase(std::remove(used_.begin(), used_.end(), cell), used_.end());
    cell->removeFromParentAndCleanup(true);
    cell->reset();
}

void TableView::onScrolled() {
    if (!reloading_) updateCells();
}

void TableView::updateCells() {
    const long n = long(edges_.size()) - 1;
    // The offset is the container's position, so an offset of -70 with a view 80 high shows
    // container heights 70 to 150.
    const float lo = -getContentOffset().y;
    const float hi = lo + getViewSize().height;
    auto inView = [&](long idx) {
        if (idx < 0 || idx >= n) return false;
        const float y = offsetFromIndex(idx).y;
        const float h = edges_[idx + 1] - edges_[idx];
        return y < hi && y + h > lo;
    };
    // Collected first because recycle erases from used_. Recycling before the loop below also lets
    // dequeueCell hand these cells out in the same pass.
    std::vector<TableViewCell*> leaving;
    for (TableViewCell* cell : used_)
        if (!inView(cell->getIdx())) leaving.push_back(cell);
    for (TableViewCell* cell : leaving) recycle(cell);
    if (n <= 0 || !dataSource_) return;

    // The rows in view form one run of indices.
    long first = indexFromOffset(std::min(hi, edges_.back()) - 0.001f);
    long last = indexFromOffset(std::max(lo, 0.0f));
    // The upper end of the view has the smaller index only for TOP_DOWN. An end outside the rows
    // gives -1; the clamps then widen the run and inView drops what does not show.
    if (first > last) std::swap(first, last);
    if (first < 0) first = 0;
    if (last < 0 || last >= n) last = n - 1;
    for (long idx = first; idx <= last; ++idx) {
        if (!inView(idx) || cellAtIndex(idx)) continue;
        TableViewCell* cell = dataSource_->tableCellAtIndex(this, idx);
        // A null cell leaves its row empty, and a cell already in use is refused because one node
        // cannot stand in two rows.
        if (!cell || std::find(used_.begin(), used_.end(), cell) != used_.end()) continue;
        cell->setIdx(idx);
        cell->setPosition(offsetFromIndex(idx));
        if (cell->getParent() != getContainer()) {
            cell->removeFromParentAndCleanup(true);
            getContainer()->addChild(cell);
        }
        // Rows can enter at either end, so the insertion keeps used_ sorted by index; setIdx must
        // come before it.
        used_.insert(std::upper_bound(used_.begin(), used_.end(), cell,
                                      [](const TableViewCell* a, const TableViewCell* b) {
                                          return a->getIdx() < b->getIdx();
                                      }),
                     cell);
    }
}

void TableView::onTap(Vec2 containerPoint) {
    // A tap outside the rows gives -1, which no cell in use has, so nothing is reported.
    const long idx = indexFromOffset(containerPoint.y);
    TableViewCell* cell = cellAtIndex(idx);
    if (cell && tableDelegate_) tableDelegate_->tableCellTouched(this, cell);
}

}  // namespace engine
