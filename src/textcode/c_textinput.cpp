/*
 * Opens a text by finding its path, or by saving standard input to a temporary file, optionally
 * converting it into a second temporary file, and then loading the result whole into memory. The
 * two temporary names are state shared by open, close and drop_temporaries, which deletes
 * whichever of them exist.
 */
#include "textcode/c_textinput.h"

#include "textcode/convert.h"
#include "textcode/detect.h"

// Closing here deletes any temporary files still left.
c_textinput::~c_textinput() {
    close();
}

void c_textinput::drop_temporaries() {
    if (!converted_copy_.empty()) delete_file(converted_copy_.c_str());
    if (!captured_input_.empty()) delete_file(captured_input_.c_str());
    converted_copy_.clear();
    captured_input_.clear();
}

int c_textinput::open(const char* folder, const char* name) {
    if (open_) return -1;
    const char* folder_or_dot = temp_folder.empty() ? "." : temp_folder.c_str();
    const char* prefix = temp_prefix.empty() ? "tmp_" : temp_prefix.c_str();

    std::string path;
    if (folder && name) {
        path = std::string(folder) + "/" + name;
    } else if (folder || name) {
        path = folder ? folder : name;
    } else {
        // The name is cleared on failure so that no file is deleted that was never made.
        if (temp_name(folder_or_dot, prefix, &captured_input_) != 0) {
            captured_input_.clear();
            return -4;
        }
        if (save_input_stream(captured_input_.c_str()) != 0) {
            drop_temporaries();
            return -5;
        }
        path = captured_input_;
    }

    // A missing file also gives a size of 0 or less, so it returns 1 like an empty one.
    if (file_size(path.c_str()) <= 0) {
        drop_temporaries();
        return 1;
    }

    if (convert) {
        if (temp_name(folder_or_dot, prefix, &converted_copy_) != 0) {
            converted_copy_.clear();
            drop_temporaries();
            return -6;
        }
        if (convert_file(path.c_str(), converted_copy_.c_str(), input_code, output_code,
                         line_end) != 0) {
            drop_temporaries();
            return -7;
        }
        // The captured input is no longer needed once the copy exists, so it is deleted here
        // rather than at close.
        if (!captured_input_.empty()) {
            delete_file(captured_input_.c_str());
            captured_input_.clear();
        }
        path = converted_copy_;
    }

    int kind = 0;
    if (detect_on_open && detect_code(path.c_str(), &kind) != 0) {
        drop_temporaries();
        return -8;
    }
    // A result of -3 from load_file becomes -9, and every other failure becomes -10.
    int r = load_file(path.c_str(), &region_, &data_, &size_);
    if (r != 0) {
        drop_temporaries();
        data_ = nullptr;
        size_ = 0;
        return r == -3 ? -9 : -10;
    }
    // When convert is set, path_ names the converted copy, not the file that was asked for.
    path_ = std::move(path);
    detected_code_ = kind;
    open_ = true;
    return 0;
}

void c_textinput::close() {
    if (data_) unload_file(&region_, data_);
    data_ = nullptr;
    size_ = 0;
    drop_temporaries();
    path_.clear();
    open_ = false;
}
