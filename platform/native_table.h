// The operating system's own table, made of the functions in platform::native that the file of
// the system built for (posix.cpp or windows.cpp) defines; that file includes this one at its
// end, inside namespace platform, so the entries are listed once for both.
#pragma once

const Os& native_os() {
  static const Os table = {
      native::now_unix_seconds,
      native::steady_ms,
      native::sleep_ms,
      native::secure_random,
      native::executable_path,
      native::temporary_folder,
      native::last_error_text,
      native::ignore_broken_pipes,
      native::get_env,
      native::process_args,
      native::on_stop,
      native::listen_loopback,
      native::accept_connection,
      native::set_io_timeout_ms,
      native::receive_some,
      native::send_some,
      native::shutdown_socket,
      native::end_sending,
      native::close_socket,
      native::read_file,
      native::open_for_write,
      native::open_to_continue,
      native::reserve_space,
      native::file_info,
      native::write_some,
      native::sync_file,
      native::close_file,
      native::sync_dir,
      native::remove_file,
      native::rename_file,
      native::path_exists,
      native::create_dirs,
      native::list_dir,
      native::make_executable,
      native::hold_file,
      native::spawn_detached,
      native::run_process,
      native::open_browser,
  };
  return table;
}
