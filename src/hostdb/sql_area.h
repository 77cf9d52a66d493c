#pragma once
// An XSQLDA with the buffers of its variables: described by the client, filled with parameter
// values or read into DbValues.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "hostdb/db_value.h"
#include "hostdb/isc_api.h"

namespace kva::hostdb {

class SqlArea {
public:
    explicit SqlArea(short capacity = 1);
    isc::XSQLDA* get() { return reinterpret_cast<isc::XSQLDA*>(memory_.get()); }
    // Makes room for the number of variables the client described (sqld); true when it grew
    // and the description has to be repeated.
    bool fit();
    short count() const;
    isc::XSQLVAR& var(int index);

    // Output: gives every described column a buffer of its type.
    void allocateColumns();
    // Input: puts the value into variable index, converting it to a type the engine takes.
    // createBlob writes a text into a new blob and returns its id.
    void bind(int index, const DbValue& value,
              const std::function<isc::Quad(const std::string&)>& createBlob);
    // The value of column index after a fetch; readBlob returns the text of a blob.
    DbValue read(int index, const std::function<std::string(isc::Quad, bool)>& readBlob) const;

private:
    void allocate(short capacity);
    char* buffer(int index, std::size_t size);

    std::unique_ptr<std::max_align_t[]> memory_;
    std::vector<std::vector<char>> data_;
    std::vector<short> indicators_;
};

} // namespace kva::hostdb
