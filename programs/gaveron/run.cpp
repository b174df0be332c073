#include "gaveron/run.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "gaveron/arguments.h"
#include "gaveron/symmetrize.h"
#include "gaveron/volume_io.h"
#include "spider/document.h"

namespace gaveron {

namespace {

// More helical copies than this are refused as absurd (a rise of a tiny
// fraction of a pixel): the averaging would not finish in any useful time.
constexpr int copy_count_limit = 1'000'000;

struct refusal {
    std::FILE* out;
    std::FILE* err;
    std::string_view program;
    int operator()(const std::string& reason) const {
        std::fflush(out);
        std::fprintf(err, "%.*s: %s\n", int(program.size()), program.data(), reason.c_str());
        return 1;
    }
};

std::string number_text(float value) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%g", double(value));
    return buffer;
}

// Symmetry of the last record: registers 1 and 2 (delta_phi, delta_z).
// A record cut short by the end of the file replaces only what it holds.
bool read_symmetry(const std::string& path, float& delta_phi, float& delta_z, std::string& error) {
    spider::document_reader reader;
    if (!reader.open(path)) {
        error = "cannot open symmetry document \"" + path + "\": " + reader.failure();
        return false;
    }
    if (!reader.skip_header(1, spider::header_skip::whole_line)) {
        error = reader.failure().empty()
                    ? "symmetry document \"" + path + "\" ends inside its header line"
                    : "symmetry document \"" + path + "\": " + reader.failure();
        return false;
    }
    using spider::value_kind;
    const std::array<value_kind, 4> kinds{value_kind::integer, value_kind::integer,
                                          value_kind::real, value_kind::real};
    std::array<spider::document_value, 4> values{};
    values[2].real = 0.0f;
    values[3].real = 0.0f;
    int record = 0;
    for (;;) {
        ++record;
        const spider::read_status status = reader.read_record(kinds, values);
        if (status == spider::read_status::bad_value) {
            error = "symmetry document \"" + path + "\": " +
                    (reader.failure().empty() ? "record " + std::to_string(record) +
                                                    " holds a value that is not a number"
                                              : reader.failure());
            return false;
        }
        if (status != spider::read_status::ok) break;
    }
    delta_phi = values[2].real;
    delta_z = values[3].real;
    return true;
}

// Standard output as a stream that keeps why its first write failed: the C
// library's own keeps only that one did, and drops the bytes.
struct console {
    int failure = 0;  // errno of the first failed write, or of the close
};

ssize_t console_write(void* cookie, const char* bytes, std::size_t size) {
    errno = 0;
    if (write_fully(STDOUT_FILENO, bytes, static_cast<std::int64_t>(size))) return static_cast<ssize_t>(size);
    auto& state = *static_cast<console*>(cookie);
    if (state.failure == 0) state.failure = errno != 0 ? errno : EIO;
    return 0;
}

int console_close(void* cookie) {
    auto& state = *static_cast<console*>(cookie);
    if (::close(STDOUT_FILENO) != 0 && state.failure == 0) state.failure = errno;
    return 0;
}

}  // namespace

static int run_checked(const configuration& config, int argc, const char* const* argv, std::FILE* out,
                       std::FILE* err) {
    const refusal refuse{out, err, config.program};

    // -- Arguments ---------------------------------------------------------
    if (argc - 1 < config.argument_count) {
        std::fprintf(err, "usage: %.*s input-volume symmetry-document output-volume pixel-size inner-radius outer-radius%s\n",
                     int(config.program.size()), config.program.data(),
                     config.length_from_argument ? " output-length" : "");
        return 1;
    }
    const std::string input_path = path_argument(argv[1]);
    const std::string document_path = path_argument(argv[2]);
    const std::string output_path = path_argument(argv[3]);
    float numbers[3];
    static const char* const number_names[] = {"pixel size", "inner radius", "outer radius"};
    for (int i = 0; i < 3; ++i)
        if (!real_argument(argv[4 + i], numbers[i]))
            return refuse("argument " + std::to_string(4 + i) + " (" + number_names[i] +
                          ") is not a number: \"" + argv[4 + i] + "\"");
    const float pixel_size = numbers[0], inner_radius = numbers[1], outer_radius = numbers[2];
    int length_argument = 0;
    if (config.length_from_argument && !integer_argument(argv[7], length_argument))
        return refuse(std::string("argument 7 (output length) is not a whole number: \"") +
                      argv[7] + "\"");
    if (!(pixel_size > 0.0f)) return refuse("pixel size must be above 0, not " + number_text(pixel_size));

    // -- Symmetry ----------------------------------------------------------
    float delta_phi = 0.0f, delta_z = 0.0f;
    std::string error;
    if (!read_symmetry(document_path, delta_phi, delta_z, error)) return refuse(error);
    if (!(delta_z > 0.0f))
        return refuse("rise per subunit in \"" + document_path + "\" must be above 0, not " +
                      number_text(delta_z));

    // -- Input volume header -------------------------------------------------
    input_header header;
    if (!read_input_header(input_path, header, error)) return refuse(error);
    if (const std::string why = check_input(header); !why.empty())
        return refuse(why + " (\"" + input_path + "\")");
    const volume_shape shape{header.sample_count, header.row_count, header.slice_count};
    const int S = shape.samples;

    // -- Geometry --------------------------------------------------------------
    polar_grid grid;
    switch (derive_grid(pixel_size, inner_radius, outer_radius, grid)) {
        case grid_problem::none: break;
        case grid_problem::no_angular_samples:
            return refuse("outer radius gives no angular samples (outer radius x 2 pi is below the pixel size)");
        case grid_problem::inner_above_outer:
            return refuse("inner ring " + std::to_string(grid.inner_ring) + " lies outside outer ring " +
                          std::to_string(grid.outer_ring));
        case grid_problem::out_of_range: return refuse("radii are out of range for this pixel size");
    }
    copy_geometry copies;
    if (!derive_copies(delta_z, pixel_size, shape.rows, copies) || copies.copy_count > copy_count_limit)
        return refuse("rise per subunit of " + number_text(copies.pixel_rise) +
                      " pixels gives too many helical copies");
    if (copies.copy_count < 1)
        return refuse("rise per subunit of " + number_text(copies.pixel_rise) +
                      " pixels is too long for " + std::to_string(shape.rows) +
                      " rows: no helical copy fits");
    const int L = config.length_from_argument ? length_argument : shape.rows;
    if (L < 1) return refuse("output length must be at least 1 slice, not " + std::to_string(L));
    rebuild_plan plan;
    if (!derive_rebuild(L, copies, plan)) return refuse("output length is out of range for this rise");
    {
        // The largest turns the averaging and the rebuild will need, in
        // angular steps, must be whole numbers an int can hold.
        const float largest_turn = std::fabs(delta_phi) * static_cast<float>(std::max(copies.copy_count, plan.rises));
        const float steps = (largest_turn + 180.0f) * one_degree / grid.angular_step;
        int ignored;
        if (!nearest_integer(steps, ignored)) return refuse("rotation per subunit is out of range");
    }

    // -- Capacities ------------------------------------------------------------
    const std::int64_t input_voxels = std::int64_t{S} * shape.rows * shape.slices;
    const std::int64_t output_voxels = std::int64_t{S} * S * L;
    const std::int64_t polar_size = std::int64_t{grid.rings()} * grid.angular_samples * shape.rows;
    const std::int64_t unit_size = std::int64_t{grid.rings()} * grid.angular_samples * copies.fine_steps;
    const std::int64_t fine_size = std::int64_t{S} * S * plan.fine_plane_limit;
    auto beyond = [&](const char* what, std::int64_t need, std::int64_t capacity) {
        return refuse(std::string(what) + " needs " + std::to_string(need) + " reals, beyond the " +
                      std::to_string(capacity) + " of its work block");
    };
    if (input_voxels > config.volume_block) return beyond("input volume", input_voxels, config.volume_block);
    if (input_voxels > config.transposed_block) return beyond("input volume", input_voxels, config.transposed_block);
    if (output_voxels > config.volume_block) return beyond("output volume", output_voxels, config.volume_block);
    if (polar_size > config.polar_block) return beyond("polar volume", polar_size, config.polar_block);
    if (fine_size > config.fine_block) return beyond("fine stack", fine_size, config.fine_block);
    if (unit_size > config.unit_block) return beyond("symmetrized unit", unit_size, config.unit_block);
    if (const std::string why = check_output_shape(S); !why.empty()) return refuse(why);

    // -- Axial range -------------------------------------------------------------
    // A copy beyond the last row stops the run where the averaging would
    // reach it; copies below row 1 that do not end that way are refused here,
    // since the averaging would read outside the polar volume.
    const axial_check axial = check_axial(axial_positions(copies), shape.rows);
    if (axial.below_first_row && !axial.stops)
        return refuse("rise per subunit of " + number_text(copies.pixel_rise) + " pixels leaves " +
                      "the helical copies no room below row 1 (axial offset " +
                      number_text(copies.axial_offset) + ", needs 1 or more)");

    // -- Computation -------------------------------------------------------------
    // Only the input's records and the symmetrized unit are held whole;
    // everything else streams (see symmetrize).
    std::unique_ptr<float[]> unit(new (std::nothrow) float[static_cast<std::size_t>(unit_size)]);
    if (!unit) return refuse("cannot allocate the work block of the symmetrized unit");
    input_volume input;
    if (!input.open(header, input_path, error)) return refuse(error);
    symmetry_job job;
    job.shape = shape;
    job.input = input.view();
    job.grid = grid;
    job.copies = copies;
    job.plan = plan;
    job.delta_phi = delta_phi;
    job.stop_on_plane_error = config.stop_on_plane_error;

    // The output is opened when the first slice is ready, so that a stop
    // before it leaves no file behind and one that cannot be written fails
    // before the statistics.
    volume_writer writer;
    bool opened = false, open_failed = false;
    const std::int64_t slice_size = std::int64_t{S} * S;
    const symmetry_end end = symmetrize(job, unit.get(), out, [&](const float* slice) {
        if (!opened && !open_failed) {
            open_failed = !writer.open(output_path, S, S, L, error);
            opened = !open_failed;
        }
        if (opened) writer.add(slice, slice_size);
    });
    if (end == symmetry_end::stopped) {
        std::fflush(out);
        return 0;
    }
    if (open_failed) return refuse(error);
    if (!writer.finish(out, error)) return refuse(error);
    std::fflush(out);
    return 0;
}

// Memory the run cannot get ends it like any other failure: one line, exit
// status 1, and (through the writer's destructor) no partial output.
int run_gaveron(const configuration& config, int argc, const char* const* argv, std::FILE* out,
                std::FILE* err) {
    try {
        return run_checked(config, argc, argv, out, err);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    std::fflush(out);
    std::fprintf(err, "%.*s: not enough memory\n", int(config.program.size()), config.program.data());
    return 1;
}

int run_gaveron_main(const configuration& config, int argc, const char* const* argv) {
    // A standard output closed from the start would lend its number to the
    // output volume, and the statistics would land in it. /dev/null opened
    // for reading holds the number instead, and fails every write.
    if (::fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF) {
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != STDOUT_FILENO) {
            ::dup2(held, STDOUT_FILENO);
            ::close(held);
        }
    }
    console state;
    std::FILE* out = ::fopencookie(&state, "w", {nullptr, console_write, nullptr, console_close});
    if (!out) {
        std::fprintf(stderr, "%.*s: not enough memory\n", int(config.program.size()), config.program.data());
        return 1;
    }
    // Each line shows on a terminal as it is written, as it would from the
    // C library's own standard output.
    if (::isatty(STDOUT_FILENO)) std::setvbuf(out, nullptr, _IOLBF, BUFSIZ);
    int status = run_gaveron(config, argc, argv, out, stderr);
    std::fclose(out);
    if (state.failure != 0) {
        std::fprintf(stderr, "%.*s: cannot write standard output: %s\n", int(config.program.size()),
                     config.program.data(), std::strerror(state.failure));
        status = 1;
    }
    return status;
}

}  // namespace gaveron
