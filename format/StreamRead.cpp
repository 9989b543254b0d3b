/*
 * Fills a buffer from a stream that may deliver its bytes in several smaller portions.
 */
#include "format/StreamRead.h"

#include <wx/stream.h>

size_t ReadUpTo(wxInputStream& in, uint8_t* dest, size_t size)
{
    size_t done = 0;
    while (done < size) {
        in.Read(dest + done, size - done);
        const size_t got = in.LastRead();
        if (got == 0)
            break;
        done += got;
    }
    return done;
}
