// A unit opened to read a regular unformatted file (action read) of more
// than 32 KiB reads it through a read-only mapping of the file, made at its
// first read: its reads, peeks and views of fewer than 32 KiB take their
// bytes from there; larger transfers, and every other unit, go through the
// read buffer. The results of every call are the same either way (the bytes,
// statuses, ends of file and positions); only the views a unit can give
// differ: a mapped unit gives a view of fewer than 32 KiB of any bytes up to
// the file's size at the mapping. A mapped file cut short
// by another process gives a read error (EIO) from the access that finds it
// so on, never the zeros the system would put there.
#pragma once

namespace fio {

// Whether read-only units opened from now on map their files (on at the
// start and after reset): off, they read through the read buffer, as other
// units do. For comparing the two.
void map_read_units(bool on);
// The unit reads through a mapping now.
bool reads_mapped(int unit);

}  // namespace fio
