// fetcher: mindcore starts it for a download; it reads fetcher_info.txt,
// downloads and writes fetcher_output.txt in its own folder. Whatever
// happened, it ends with code 0: the status file tells the outcome.
#include <curl/curl.h>

#include "common/common.h"
#include "tools/fetcher/fetcher.h"

int main() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  fetcher::FetcherState state;
  fetcher::RunFetcher(state, common::ProgramFolder(), fetcher::DownloadToFile);
  curl_global_cleanup();
  return 0;
}
